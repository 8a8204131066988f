#include "domain/settings/port_settings.h"

#include <cstdlib>
#include <system_error>

#include "domain/settings/ini_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ornix::domain {

namespace {

namespace fs = std::filesystem;

// An environment variable, or nothing when it is unset or empty.
std::optional<fs::path> environment_path(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
}

fs::path default_folder() {
#ifdef _WIN32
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

std::u16string read_ini(std::u16string_view Section, std::u16string_view KeyName,
                        const fs::path& Filename) {
    return read_ini_value(Filename, Section, KeyName);
}

void write_ini(std::u16string_view sSection, std::u16string_view sKeyName,
               std::u16string_view sNewString, const fs::path& sFileName) {
    create_folder_of(sFileName);
    write_ini_value(sFileName, sSection, sKeyName, sNewString);
}

void WriteCommSet(const fs::path& settings_file, std::u16string_view PortNo,
                  std::u16string_view BaudRate, std::u16string_view StopBits,
                  std::u16string_view Parity, std::u16string_view Databits,
                  std::u16string_view FlowControl, std::u16string_view InBuff,
                  std::u16string_view OutBuff) {
    const IniEntry entries[] = {
        {kKeyPortNo, PortNo}, {kKeyBaudRate, BaudRate}, {kKeyStopBits, StopBits},
        {kKeyParity, Parity}, {kKeyDatabits, Databits}, {kKeyFlowControl, FlowControl},
        {kKeyInBuff, InBuff}, {kKeyOutBuff, OutBuff},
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
