#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text inside the program is UTF-16 (one unit is one character, as the controls count them).
// The serial line and the configuration files speak a single-byte code page: Windows-1252,
// with its five undefined bytes mapped to the C1 controls of the same value, so that every
// byte reads and writes back unchanged. This module is the only place that converts.
namespace ornix::base {

// One byte of the line or a file as the character it stands for.
char16_t byte_to_char(std::uint8_t byte);

// The byte for one character; characters outside the code page become '?'.
std::uint8_t char_to_byte(char16_t ch);

std::u16string from_codepage(std::string_view bytes);
std::string to_codepage(std::u16string_view text);

// UTF-8 for terminals, file names and tests.
std::string to_utf8(std::u16string_view text);
std::u16string from_utf8(std::string_view text);

// Letters to add, drop or change to turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The name nearest to what was typed, when it is at most two letters away (further is no
// longer a typo); the first of equally near names.
std::optional<std::string> nearest_name(std::string_view typed,
                                        const std::vector<std::string>& names);

}  // namespace ornix::base
