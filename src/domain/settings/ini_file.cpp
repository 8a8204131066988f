#include "domain/settings/ini_file.h"

#include <optional>
#include <system_error>
#include <vector>

#include "base/platform/files.h"
#include "base/platform/text.h"

namespace ornix::domain {

namespace {

namespace fs = std::filesystem;

bool is_blank(char16_t ch) {
    return ch == u' ' || ch == u'\t';
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Upper case within the code page, which is all a name in the file can hold.
char16_t folded(char16_t ch) {
    if ((ch >= u'a' && ch <= u'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)) return ch - 0x20;
    switch (ch) {
        case 0x0161:
            return 0x0160;  // s caron
        case 0x0153:
            return 0x0152;  // oe
        case 0x017E:
            return 0x017D;  // z caron
        case 0x00FF:
            return 0x0178;  // y diaeresis
        default:
            return ch;
    }
}

bool same_name(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i])) return false;
    }
    return true;
}

// Names and values reach the file through the code page; a name is looked up the way it
// will be stored, so a character outside the code page matches its "?" in the file.
std::u16string as_stored(std::u16string_view text) {
    return base::from_codepage(base::to_codepage(trimmed(text)));
}

// The name of a section line, or nothing for any other line.
std::optional<std::u16string_view> section_name(std::u16string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() != u'[') return std::nullopt;
    line.remove_prefix(1);
    return trimmed(line.substr(0, line.find(u']')));
}

struct KeyLine {
    std::u16string_view key;
    std::u16string_view value;
};

std::optional<KeyLine> key_line(std::u16string_view line) {
    const auto eq = line.find(u'=');
    if (eq == std::u16string_view::npos) return std::nullopt;
    return KeyLine{trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1))};
}

// The file as lines, without their line ends.
class IniLines {
  public:
    explicit IniLines(std::u16string_view text) {
        while (!text.empty()) {
            const auto lf = text.find(u'\n');
            auto line = text.substr(0, lf);
            if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
            lines_.emplace_back(line);
            text.remove_prefix(lf == std::u16string_view::npos ? text.size() : lf + 1);
        }
    }

    // Lines [first, end) of the first section of that name: first is the line after the
    // section line, end the next section line or the end of the file.
    struct Range {
        std::size_t first;
        std::size_t end;
    };
    std::optional<Range> find_section(std::u16string_view name) const {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const auto found = section_name(lines_[i]);
            if (!found || !same_name(*found, name)) continue;
            std::size_t end = i + 1;
            while (end < lines_.size() && !section_name(lines_[end])) ++end;
            return Range{i + 1, end};
        }
        return std::nullopt;
    }

    // Index of the first line of `range` that sets `key`.
    std::optional<std::size_t> find_key(Range range, std::u16string_view key) const {
        for (std::size_t i = range.first; i < range.end; ++i) {
            const auto found = key_line(lines_[i]);
            if (found && same_name(found->key, key)) return i;
        }
        return std::nullopt;
    }

    std::u16string_view line(std::size_t index) const { return lines_[index]; }

    void set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
        std::u16string entry(key);
        entry += u'=';
        entry += value;
        const auto range = find_section(section);
        if (!range) {
            std::u16string header = u"[";
            header += section;
            header += u']';
            lines_.push_back(std::move(header));
            lines_.push_back(std::move(entry));
            return;
        }
        if (const auto at = find_key(*range, key)) {
            // Keep the key as the file spells it; only the value changes.
            std::u16string kept(key_line(lines_[*at])->key);
            lines_[*at] = kept + u'=' + std::u16string(value);
            return;
        }
        // After the section's last non-blank line, so blank lines stay between sections.
        std::size_t at = range->end;
        while (at > range->first && trimmed(lines_[at - 1]).empty()) --at;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    }

    std::u16string text() const {
        std::u16string out;
        for (const auto& line : lines_) {
            out += line;
            out += u"\r\n";
        }
        return out;
    }

  private:
    std::vector<std::u16string> lines_;
};

// Far beyond any port settings file; a larger one is not ours and is left alone.
constexpr std::size_t kIniSizeLimit = 1 << 20;

// The file's bytes; nothing when it exists but cannot be read. A missing file reads as empty.
std::optional<std::string> read_bytes(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (ec) return std::nullopt;
        return std::string();
    }
    std::string bytes;
    if (base::read_regular_file(file, kIniSizeLimit, bytes)) return std::nullopt;
    return bytes;
}

bool has_line_break(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// Whether the entry would read back as written: one line each, and a key line that cannot be
// taken for a section line or split at a different "=".
bool storable(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    return !has_line_break(section) && section.find(u']') == std::u16string_view::npos &&
           !has_line_break(key) && !key.empty() && key.front() != u'[' &&
           key.find(u'=') == std::u16string_view::npos && !has_line_break(value);
}

}  // namespace

std::u16string ini_value(std::u16string_view text, std::u16string_view section,
                         std::u16string_view key) {
    const IniLines lines(text);
    const auto range = lines.find_section(as_stored(section));
    if (!range) return {};
    const auto at = lines.find_key(*range, as_stored(key));
    if (!at) return {};
    return std::u16string(key_line(lines.line(*at))->value.substr(0, kIniValueLimit));
}

namespace {

// Sets the entry as it will be stored; false, leaving the lines alone, when it would not read
// back as written. `stored_section` is the section as stored.
bool set_storable(IniLines& lines, std::u16string_view stored_section, std::u16string_view key,
                  std::u16string_view value) {
    const auto stored_key = as_stored(key);
    if (!storable(stored_section, stored_key, value)) return false;
    lines.set(stored_section, stored_key, value);
    return true;
}

}  // namespace

std::optional<std::u16string> ini_with_value(std::u16string_view text, std::u16string_view section,
                                             std::u16string_view key, std::u16string_view value) {
    IniLines lines(text);
    if (!set_storable(lines, as_stored(section), key, value)) return std::nullopt;
    return lines.text();
}

std::u16string read_ini_value(const fs::path& file, std::u16string_view section,
                              std::u16string_view key) {
    const auto bytes = read_bytes(file);
    return bytes ? ini_value(base::from_codepage(*bytes), section, key) : std::u16string();
}

bool write_ini_value(const fs::path& file, std::u16string_view section, std::u16string_view key,
                     std::u16string_view value) {
    const IniEntry entry{key, value};
    return write_ini_values(file, section, {&entry, 1});
}

bool write_ini_values(const fs::path& file, std::u16string_view section,
                      std::span<const IniEntry> entries) {
    const auto bytes = read_bytes(file);
    if (!bytes) return false;
    IniLines lines(base::from_codepage(*bytes));
    const auto stored_section = as_stored(section);
    bool all = true;
    bool any = false;
    for (const auto& [key, value] : entries) {
        const bool set = set_storable(lines, stored_section, key, value);
        all = all && set;
        any = any || set;
    }
    // Where no entry could be set the file is left as it is, its own line ends included; so is
    // a file that holds every value already, byte for byte.
    if (!any) return false;
    const std::string written = base::to_codepage(lines.text());
    if (written == *bytes) return all;
    return !base::replace_file(file, written) && all;
}

}  // namespace ornix::domain
