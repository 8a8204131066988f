/*
 * Turns a settings text into a checked settings value or throws PortError. The text is cut at its
 * commas into four views, which are then read left to right: baud, parity, data bits, stop bits.
 * The first field that fails ends the parse with a message quoting the whole text, so a caller
 * gets a complete result or none.
 */
#include "base/platform/serial_settings.h"

#include <charconv>
#include <string>

#include "base/platform/host.h"

namespace ornix::base {

namespace {

// from_chars takes no leading space or plus sign, and the end check refuses leftovers: "8" passes,
// while "8x", " 8", an empty field and a number too big for int fail.
bool parse_int(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Splits "a,b,c,d" into exactly four fields.
bool split4(std::string_view text, std::string_view (&fields)[4]) {
    for (int i = 0; i < 3; ++i) {
        const auto comma = text.find(',');
        if (comma == std::string_view::npos) return false;
        fields[i] = text.substr(0, comma);
        text.remove_prefix(comma + 1);
    }
    // Three cuts leave the last field; a comma still in it would mean a fifth, so "9600,n,8,1," is
    // refused.
    if (text.find(',') != std::string_view::npos) return false;
    fields[3] = text;
    return true;
}

}  // namespace

SerialSettings parse_serial_settings(std::string_view text) {
    const auto refuse = [text]() -> PortError {
        return PortError("invalid port settings \"" + std::string(text) + "\"");
    };
    std::string_view fields[4];
    if (!split4(text, fields)) throw refuse();

    SerialSettings settings;
    if (!parse_int(fields[0], settings.baud) || settings.baud <= 0) throw refuse();

    if (fields[1].size() != 1) throw refuse();
    switch (fields[1][0]) {
        case 'n':
        case 'N':
            settings.parity = Parity::None;
            break;
        case 'e':
        case 'E':
            settings.parity = Parity::Even;
            break;
        case 'o':
        case 'O':
            settings.parity = Parity::Odd;
            break;
        case 'm':
        case 'M':
            settings.parity = Parity::Mark;
            break;
        case 's':
        case 'S':
            settings.parity = Parity::Space;
            break;
        default:
            throw refuse();
    }

    if (!parse_int(fields[2], settings.data_bits) || settings.data_bits < 5 ||
        settings.data_bits > 8) {
        throw refuse();
    }

    // Compared as text, not as a number, so "1.0" is refused.
    if (fields[3] == "1") {
        settings.stop_bits = StopBits::One;
    } else if (fields[3] == "1.5") {
        settings.stop_bits = StopBits::OneAndHalf;
    } else if (fields[3] == "2") {
        settings.stop_bits = StopBits::Two;
    } else {
        throw refuse();
    }
    return settings;
}

}  // namespace ornix::base
