#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small text rules shared by the record encoding, the record application and the checks.
namespace ornix::domain {

// Without leading and trailing spaces (code 32 only; tabs stay).
std::u16string trim_spaces(std::u16string_view text);

// A whole number, optionally signed and surrounded by spaces: "9", " -45 ".
std::optional<int> parse_int(std::u16string_view text);

// A decimal number: optional sign, digits with at most one point, at least one digit.
bool is_numeric(std::u16string_view text);

// The run of digits (with at most one point) at the start of the text, without leading
// zeros; "0030" gives "30", a text not beginning with a digit gives "0".
std::u16string shortest_decimal(std::u16string_view text);

std::u16string pad_left(std::u16string_view text, std::size_t width, char16_t pad);
std::u16string pad_right(std::u16string_view text, std::size_t width, char16_t pad);

std::u16string decimal(int value);

// The single character whose code-page code is base + value; nullopt outside 0..255.
std::optional<char16_t> coded_char(int base, int value);
// The code-page code of a character.
int char_code(char16_t ch);

}  // namespace ornix::domain
