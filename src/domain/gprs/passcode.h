#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ornix::domain {

// The APRS-IS passcode of a callsign: a 15-bit hash of the base callsign (the part before any
// "-SSID"), upper-cased, so every SSID of a station shares one passcode.
std::uint16_t aprs_passcode(std::u16string_view callsign);
// The same as the text the passcode box holds.
std::u16string aprs_passcode_text(std::u16string_view callsign);

// The passcode of a station that only receives: the server lets it log in, but gates nothing
// it sends.
inline constexpr std::u16string_view kReceiveOnlyPasscode = u"-1";

// The login values the module accepts. Each check gives why a value is impossible, or nullopt.
// An empty value is allowed: the field is simply not filled.
inline constexpr std::size_t kLoginCallsignLimit = 9;
std::optional<std::u16string> check_login_callsign(std::u16string_view callsign);  // A-Z, 0-9
std::optional<std::u16string> check_login_ssid(std::u16string_view ssid);          // 0 to 15
std::optional<std::u16string> check_passcode(std::u16string_view passcode);        // digits, or -1
// The first of the three checks that fails.
std::optional<std::u16string> check_login(std::u16string_view callsign, std::u16string_view ssid,
                                          std::u16string_view passcode);

// Why the server would not verify this login, naming the right passcode: a passcode that is
// not the callsign's (an empty one too), or no callsign at all. Nothing when the passcode is
// the callsign's or -1.
std::optional<std::u16string> check_passcode_matches(std::u16string_view callsign,
                                                     std::u16string_view passcode);

}  // namespace ornix::domain
