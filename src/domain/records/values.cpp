/*
 * Parses, checks and formats the short texts that record fields are made of. The parsers report
 * bad input through nullopt or false, while shortest_decimal falls back to "0". The last two
 * functions go through the code page conversions of base, so a character and its byte code can be
 * exchanged.
 */
#include "domain/records/values.h"

#include "base/platform/text.h"

namespace ornix::domain {

namespace {
bool is_digit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}
}  // namespace

std::u16string trim_spaces(std::u16string_view text) {
    std::size_t begin = text.find_first_not_of(u' ');
    if (begin == std::u16string_view::npos) return {};
    std::size_t end = text.find_last_not_of(u' ');
    return std::u16string(text.substr(begin, end - begin + 1));
}

std::optional<int> parse_int(std::u16string_view text) {
    std::u16string t = trim_spaces(text);
    std::size_t i = 0;
    bool negative = false;
    // The sign is consumed as it is tested, leaving i at the first digit.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    // A lone sign or an empty text is refused. At most nine digits, leading zeros included, keep
    // the value at or below 999999999, so the int cannot overflow.
    if (i == t.size() || t.size() - i > 9) return std::nullopt;
    int value = 0;
    for (; i < t.size(); ++i) {
        if (!is_digit(t[i])) return std::nullopt;
        value = value * 10 + (t[i] - u'0');
    }
    return negative ? -value : value;
}

// Spaces are not trimmed, so " 9" fails here though parse_int takes it. "5." and ".5" pass, "."
// does not.
bool is_numeric(std::u16string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            digits = true;
        } else if (text[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

std::u16string shortest_decimal(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == 0) return u"0";
    std::u16string whole(text.substr(0, i));
    std::u16string fraction;
    if (i < text.size() && text[i] == u'.') {
        std::size_t j = i + 1;
        while (j < text.size() && is_digit(text[j])) ++j;
        fraction = text.substr(i + 1, j - i - 1);
    }
    // For all zeros the search gives npos, and min turns that into the full size, so the whole
    // part is emptied and then becomes "0".
    whole.erase(0, std::min(whole.find_first_not_of(u'0'), whole.size()));
    if (whole.empty()) whole = u"0";
    // With no digit other than zero the search gives npos, and npos + 1 wraps to 0, erasing the
    // entire fraction: "007.00" gives "7", "12.500" gives "12.5".
    fraction.erase(fraction.find_last_not_of(u'0') + 1);
    return fraction.empty() ? whole : whole + u"." + fraction;
}

// A text already at or over the width is returned whole, never cut.
std::u16string pad_left(std::u16string_view text, std::size_t width, char16_t pad) {
    std::u16string out(text);
    if (out.size() < width) out.insert(0, width - out.size(), pad);
    return out;
}

std::u16string pad_right(std::u16string_view text, std::size_t width, char16_t pad) {
    std::u16string out(text);
    if (out.size() < width) out.append(width - out.size(), pad);
    return out;
}

std::u16string decimal(int value) {
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::optional<char16_t> coded_char(int base, int value) {
    int code = base + value;
    // Checked before the cast to one byte, which would otherwise wrap 256 to 0.
    if (code < 0 || code > 255) return std::nullopt;
    return base::byte_to_char(static_cast<std::uint8_t>(code));
}

int char_code(char16_t ch) {
    return base::char_to_byte(ch);
}

}  // namespace ornix::domain
