#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The port settings file: the serial port the user chose and the parameters that go with it,
// kept between runs in one section of a small INI file.
namespace ornix::domain {

inline constexpr std::u16string_view kPortSettingsSection = u"VURComm";
inline constexpr std::string_view kPortSettingsFileName = "VURComm.ini";

// Keys of the section. par1 to par4 are stored for the record only: the port's speed and
// framing come from the fixed settings of the open operations.
inline constexpr std::u16string_view kKeyPortNo = u"par5";  // "COM3" or a device path
inline constexpr std::u16string_view kKeyBaudRate = u"par4";
inline constexpr std::u16string_view kKeyStopBits = u"par1";
inline constexpr std::u16string_view kKeyParity = u"par3";
inline constexpr std::u16string_view kKeyDatabits = u"par2";
inline constexpr std::u16string_view kKeyFlowControl = u"par0";
inline constexpr std::u16string_view kKeyInBuff = u"InBuff";
inline constexpr std::u16string_view kKeyOutBuff = u"OutBuff";

// The value of one key, at most 254 characters; empty when the file, section or key is
// missing.
std::u16string read_ini(std::u16string_view section, std::u16string_view key,
                        const std::filesystem::path& file);

// Sets one key, creating the folder, the file and the section as needed. A failed write goes
// unnoticed: the settings are a convenience, and the caller carries on without them.
void write_ini(std::u16string_view section, std::u16string_view key, std::u16string_view value,
               const std::filesystem::path& file);

// Stores the whole set in the file's fixed order, in one replace of the file (none when it
// holds these values already).
void write_port_settings(const std::filesystem::path& settings_file, std::u16string_view port_no,
                         std::u16string_view baud_rate, std::u16string_view stop_bits,
                         std::u16string_view parity, std::u16string_view data_bits,
                         std::u16string_view flow_control, std::u16string_view in_buffer,
                         std::u16string_view out_buffer);

// The folder of the settings file: `override_dir` (--settings-dir) when given, else
// $ORNIX_SETTINGS_DIR, else on POSIX $XDG_CONFIG_HOME/ornix-config or ~/.config/ornix-config
// (the current folder when there is no home), on Windows %APPDATA%\ornix-config (the
// executable's folder when there is no %APPDATA%). Empty variables count as unset; a relative
// $XDG_CONFIG_HOME or %APPDATA% is ignored.
std::filesystem::path settings_folder(const std::optional<std::filesystem::path>& override_dir);

std::filesystem::path settings_file(const std::filesystem::path& folder);

}  // namespace ornix::domain
