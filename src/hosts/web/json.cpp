/*
 * Writes strings as JSON literals, escaping quotes, backslashes and control bytes and passing
 * other UTF-8 bytes through unchanged; UTF-16 text is converted first and then takes the same
 * path.
 */
#include "hosts/web/json.h"

#include <cstdio>

#include "base/platform/text.h"

namespace ornix::hosts {

void append_json(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative numbers below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_json(std::string& out, std::u16string_view text) {
    append_json(out, base::to_utf8(text));
}

}  // namespace ornix::hosts
