/*
 * Converts between UTF-16 and two byte encodings, Windows-1252 and UTF-8, and finds the name
 * closest to a mistyped one. Input that does not fit is replaced rather than reported: code-page
 * output gets '?', decoded UTF-8 gets U+FFFD. The code-page functions map one unit to one byte, so
 * lengths match, while the UTF-8 ones walk sequences of varying length. nearest_name ranks its
 * candidates by edit_distance.
 */
#include "base/platform/text.h"

#include <algorithm>
#include <array>

namespace ornix::base {

namespace {

// Windows-1252 0x80..0x9F; the undefined bytes keep their C1 value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t byte_to_char(std::uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

std::uint8_t char_to_byte(char16_t ch) {
    // ASCII and 0xA0 to 0xFF have equal values on both sides. The rest is searched in the table,
    // which also holds the undefined bytes: 0x20AC is at index 0 and gives 0x80, 0x0081 at index 1
    // gives 0x81. So each byte survives byte_to_char and back.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
    }
    return '?';
}

std::u16string from_codepage(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes) out.push_back(byte_to_char(static_cast<std::uint8_t>(b)));
    return out;
}

std::string to_codepage(std::u16string_view text) {
    // Sized once and filled in place: every byte sent and every file written comes through here.
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char16_t ch) { return static_cast<char>(char_to_byte(ch)); });
    return out;
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600. The extra step of i skips the low half, which is already used.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // The lead byte holds the top bits and each following byte six more: 0x20AC becomes E2
            // 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string from_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The sequence length by its first byte, and the least code point it may carry: a
        // longer form than needed (overlong) is an old trick to slip past checks.
        std::size_t len = 1;
        char32_t cp = b;
        char32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, least = 0x10000;
        } else if (b >= 0x80) {
            len = 0;  // a continuation byte or an invalid one where a character should start
        }
        // k counts the bytes that really belong to the sequence. It stops short of len at the end
        // of the text or at a byte that is no continuation, and the check below then refuses the
        // sequence.
        std::size_t k = 1;
        for (; len > 1 && k < len && i + k < text.size(); ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Refuses cut-off and overlong forms, surrogates and values past the Unicode range. C0 AF,
        // for example, decodes to 0x2F, below the least value 0x80 for two bytes.
        const bool valid = len == 1 || (len > 1 && k == len && cp >= least && cp <= 0x10FFFF &&
                                        !(cp >= 0xD800 && cp <= 0xDFFF));
        if (!valid) {
            // One replacement for the bad byte; what follows is read afresh.
            out.push_back(0xFFFD);
            // Stepping one byte, not len, keeps a good character after a broken sequence: E2 82 41
            // gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// Levenshtein distance over bytes, with a single row: before round i, row[j] is the distance from
// the first i - 1 bytes of a to the first j of b. Case counts, and two swapped neighbours cost 2.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's value one column to the left, which row[j - 1] no longer
        // holds once overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of dropping a byte of a, inserting one of b, or pairing the two, which
            // is free when they are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<std::string> nearest_name(std::string_view typed,
                                        const std::vector<std::string>& names) {
    std::optional<std::string> nearest;
    // Starting at 3 with a strict comparison accepts at most two edits and, on a tie, keeps the
    // earlier name. "prot" finds "port" at distance 2; if no name is that near, the result is
    // empty.
    std::size_t best = 3;
    for (const std::string& name : names) {
        const std::size_t distance = edit_distance(typed, name);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

}  // namespace ornix::base
