/*
 * Derives the APRS-IS passcode from a callsign and vets the login fields before use. The
 * single-field checks look at form alone and let empty values through, while
 * check_passcode_matches recomputes the passcode and so also refuses an empty callsign or
 * passcode. Nothing is kept between calls.
 */
#include "domain/gprs/passcode.h"

#include "base/platform/text.h"

namespace ornix::domain {

std::uint16_t aprs_passcode(std::u16string_view callsign) {
    // With no "-" find gives npos, and substr then takes the whole text.
    callsign = callsign.substr(0, callsign.find(u'-'));
    std::uint16_t hash = 0x73e2;
    for (std::size_t i = 0; i < callsign.size(); ++i) {
        char16_t ch = callsign[i];
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
        // For N0CALL the high byte takes N, C, L (0x73 to 0x32) and the low byte 0, A, L (0xe2 to
        // 0xdf), giving 0x32df, or 13023.
        const std::uint16_t byte = base::char_to_byte(ch);
        // Characters alternate between the high and the low byte of the hash.
        hash ^= i % 2 == 0 ? static_cast<std::uint16_t>(byte << 8) : byte;
    }
    // Dropping the top bit keeps the result within 0 to 32767, so its text has at most five
    // digits.
    return hash & 0x7fff;
}

}  // namespace ornix::domain

namespace ornix::domain {

namespace {

bool is_digit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// True for an empty text, which is how an empty callsign or passcode passes its check.
bool all_of(std::u16string_view text, bool (*pred)(char16_t)) {
    for (char16_t ch : text) {
        if (!pred(ch)) return false;
    }
    return true;
}

std::u16string decimal(unsigned value) {
    return base::from_utf8(std::to_string(value));
}

}  // namespace

std::u16string aprs_passcode_text(std::u16string_view callsign) {
    return decimal(aprs_passcode(callsign));
}

std::optional<std::u16string> check_login_callsign(std::u16string_view callsign) {
    // A "-" is refused here, so the SSID has to come in its own field.
    const auto letter_or_digit = [](char16_t ch) {
        return is_digit(ch) || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
    };
    if (callsign.size() <= kLoginCallsignLimit && all_of(callsign, letter_or_digit)) {
        return std::nullopt;
    }
    return u"The login callsign takes letters and digits only, at most " +
           decimal(kLoginCallsignLimit);
}

std::optional<std::u16string> check_login_ssid(std::u16string_view ssid) {
    // The order matters: std::stoi throws on an empty or non-numeric text, so length and digits
    // are tested first. "07" passes, "16" does not.
    if (ssid.empty() ||
        (ssid.size() <= 2 && all_of(ssid, is_digit) && std::stoi(base::to_utf8(ssid)) <= 15)) {
        return std::nullopt;
    }
    return u"The SSID is empty or 0 to 15";
}

std::optional<std::u16string> check_passcode(std::u16string_view passcode) {
    if (all_of(passcode, is_digit) || passcode == kReceiveOnlyPasscode) return std::nullopt;
    return u"The passcode takes digits only, or -1 to receive only";
}

// Stops at the first refusal; whether the passcode belongs to the callsign is left to
// check_passcode_matches.
std::optional<std::u16string> check_login(std::u16string_view callsign, std::u16string_view ssid,
                                          std::u16string_view passcode) {
    if (auto refused = check_login_callsign(callsign)) return refused;
    if (auto refused = check_login_ssid(ssid)) return refused;
    return check_passcode(passcode);
}

std::optional<std::u16string> check_passcode_matches(std::u16string_view callsign,
                                                     std::u16string_view passcode) {
    // Tested before the -1 case, so a receive-only login needs a callsign too.
    if (callsign.empty()) return u"The login needs a callsign";
    if (passcode == kReceiveOnlyPasscode) return std::nullopt;
    const std::u16string right = aprs_passcode_text(callsign);
    // Compared as text: the module sends it as it stands, leading zeros and all.
    if (passcode == right) return std::nullopt;
    const std::u16string choice = u", or -1 to receive only";
    if (passcode.empty()) {
        return u"No passcode: the one of " + std::u16string(callsign) + u" is " + right + choice;
    }
    return u"The passcode " + std::u16string(passcode) + u" is not the one of " +
           std::u16string(callsign) + u": that is " + right + choice;
}

}  // namespace ornix::domain
