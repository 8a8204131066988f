#pragma once

#include <cstdint>
#include <string_view>

namespace ornix::gprs {

// The APRS-IS passcode of a callsign: a 15-bit hash of the base callsign (the part before any
// "-SSID"), upper-cased, so every SSID of a station shares one passcode.
std::uint16_t aprs_passcode(std::u16string_view callsign);

}  // namespace ornix::gprs
