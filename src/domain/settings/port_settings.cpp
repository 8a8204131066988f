#include "domain/settings/port_settings.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "domain/settings/ini_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ornix::domain {

namespace {

namespace fs = std::filesystem;

// An environment variable, or nothing when it is unset or empty. On Windows it is read in
// UTF-16, so a folder with any name in it arrives whole.
std::optional<fs::path> environment_path(const char* name) {
#ifdef _WIN32
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide_name.c_str());
    if (value == nullptr || *value == L'\0') return std::nullopt;
#else
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
#endif
    return fs::path(value);
}

fs::path default_folder() {
#ifdef _WIN32
    // The user's roaming application data: a folder the user may write, wherever the program
    // was unzipped to (Program Files is not writable), and one that follows the user.
    if (auto app_data = environment_path("APPDATA"); app_data && app_data->is_absolute()) {
        return *app_data / "ornix-config";
    }
    // An account without a profile: beside the program.
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (length == 0) return fs::path();
        if (length < module.size()) {
            module.resize(length);
            return fs::path(module).parent_path();
        }
        module.resize(module.size() * 2);
    }
#else
    if (auto config = environment_path("XDG_CONFIG_HOME"); config && config->is_absolute()) {
        return *config / "ornix-config";
    }
    if (auto home = environment_path("HOME")) return *home / ".config" / "ornix-config";
    return fs::path(".");
#endif
}

// The folder of the file, created as needed: a failure shows when the file is written.
void create_folder_of(const fs::path& file) {
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
    }
}

}  // namespace

std::u16string read_ini(std::u16string_view section, std::u16string_view key,
                        const fs::path& file) {
    return read_ini_value(file, section, key);
}

void write_ini(std::u16string_view section, std::u16string_view key, std::u16string_view value,
               const fs::path& file) {
    create_folder_of(file);
    write_ini_value(file, section, key, value);
}

void write_port_settings(const fs::path& settings_file, std::u16string_view port_no,
                         std::u16string_view baud_rate, std::u16string_view stop_bits,
                         std::u16string_view parity, std::u16string_view data_bits,
                         std::u16string_view flow_control, std::u16string_view in_buffer,
                         std::u16string_view out_buffer) {
    const IniEntry entries[] = {
        {kKeyPortNo, port_no},   {kKeyBaudRate, baud_rate}, {kKeyStopBits, stop_bits},
        {kKeyParity, parity},    {kKeyDatabits, data_bits}, {kKeyFlowControl, flow_control},
        {kKeyInBuff, in_buffer}, {kKeyOutBuff, out_buffer},
    };
    create_folder_of(settings_file);
    write_ini_values(settings_file, kPortSettingsSection, entries);
}

fs::path settings_folder(const std::optional<fs::path>& override_dir) {
    if (override_dir) return *override_dir;
    if (auto chosen = environment_path("ORNIX_SETTINGS_DIR")) return *chosen;
    return default_folder();
}

fs::path settings_file(const fs::path& folder) {
    return folder / kPortSettingsFileName;
}

}  // namespace ornix::domain
