#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Private-profile (INI) files: "[section]" lines followed by "key=value" lines. Every call
// reads the file afresh, as the platform's private-profile functions do, so several programs
// may share one file. Section and key names compare without regard to case; spaces and tabs
// around names and values are not part of them. The file's bytes are in the single-byte code
// page; lines end in CR LF when written, CR LF or LF when read.
namespace ornix::domain {

// The reader hands back at most this many characters of a value (a 255-character buffer
// with its terminating character).
inline constexpr std::size_t kIniValueLimit = 254;

// The value of `key` in `section`, cut to kIniValueLimit characters. A missing or unreadable
// file, a missing section or key all give the empty text. Where a section appears twice, the
// first one counts.
std::u16string read_ini_value(const std::filesystem::path& file, std::u16string_view section,
                              std::u16string_view key);

// Sets `key` in `section` to `value`. An existing key keeps its line and only its value
// changes; a new key goes at the end of its section; a new section, and the file itself, are
// created at the end. The file is replaced through a temporary file in the same folder, so an
// interrupted write leaves the old file whole. Returns false when nothing was written: the
// file could not be read or replaced, or the text cannot be stored so that it reads back as
// written (a line break anywhere, an empty key, a key with "=" or opening with "[", a section
// name with "]").
bool write_ini_value(const std::filesystem::path& file, std::u16string_view section,
                     std::u16string_view key, std::u16string_view value);

// Several keys of one section, set in order as write_ini_value sets each, with one read and at
// most one replace of the file: none when the file holds every value already. An entry that
// would not read back as written is left out and the others are still set. Returns false when
// an entry was left out or the file could not be read or replaced.
struct IniEntry {
    std::u16string_view key;
    std::u16string_view value;
};
bool write_ini_values(const std::filesystem::path& file, std::u16string_view section,
                      std::span<const IniEntry> entries);

// The same on the file's text, without the file: what read_ini_value finds in it, and the
// text write_ini_value would store (nothing when it would refuse the entry).
std::u16string ini_value(std::u16string_view text, std::u16string_view section,
                         std::u16string_view key);
std::optional<std::u16string> ini_with_value(std::u16string_view text, std::u16string_view section,
                                             std::u16string_view key, std::u16string_view value);

}  // namespace ornix::domain
