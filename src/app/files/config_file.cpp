#include "app/files/config_file.h"

#include <algorithm>

#include "app/window/main_window.h"
#include "app/window/unset_fields.h"
#include "base/platform/files.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"
#include "domain/records/values.h"

namespace ornix::app {

namespace fs = std::filesystem;

namespace {

const std::u16string kCrLf = u"\r\n";

FileNaming file_naming = FileNaming::name;

std::u16string file_name(const fs::path& path) {
    return path_text(file_naming == FileNaming::name ? path.filename() : path);
}

// "Cannot create mine.ini: ...": a replace's failure as the user reads it.
std::u16string replace_failure_text(const fs::path& target, base::ReplaceStep step,
                                    const base::FileError& reason) {
    const char16_t* what = step == base::ReplaceStep::create ? u"Cannot create " : u"Cannot write ";
    return what + file_name(target) + u": " + reason;
}

}  // namespace

void set_file_naming(FileNaming naming) {
    file_naming = naming;
}

std::optional<std::u16string> save_check(const domain::FieldIo& io) {
    if (auto message = domain::check_offsets(io)) return message;
    if (auto message = domain::check_frequency(io)) return message;
    for (int path = 1; path <= 3; ++path) {
        if (auto message = domain::check_path(io, path)) return message;
    }
    return std::nullopt;
}

std::u16string file_text(const domain::FieldIo& io) {
    std::u16string text = u"[PELTA]" + kCrLf + kCrLf;
    for (int key : domain::file_order()) {
        // One element in the file form; no line end of its own, and none to strip.
        for (const auto& line : domain::encode_record(io, key, domain::Form::file)) {
            text.append(line).append(kCrLf);
        }
    }
    return text.append(u"<end>").append(kCrLf).append(kCrLf);
}

std::string file_bytes(const domain::FieldIo& io) {
    return base::to_codepage(file_text(io));
}

std::optional<std::u16string> replace_refusal(const fs::path& target) {
    auto refusal = base::replace_refusal(target);
    if (!refusal) return std::nullopt;
    return replace_failure_text(target, base::ReplaceStep::create, *refusal);
}

std::optional<std::u16string> write_file_replacing(const fs::path& target, std::string_view bytes) {
    auto failure = base::replace_file(target, bytes);
    if (!failure) return std::nullopt;
    return replace_failure_text(target, failure->step, failure->reason);
}

namespace {

// A save's or load's failure on the status line, remembered so that a later clean one can
// take it away.
void show_file_failure(MainWindow& w, std::u16string text) {
    w.show_status(std::move(text));
    w.file_failure_shown_at = w.status_updates;
}

// A clean save or load: a failure text of an earlier one that still stands is stale.
void clear_stale_file_failure(MainWindow& w) {
    if (w.file_failure_shown_at != 0 && w.file_failure_shown_at == w.status_updates) {
        w.show_status(u"");
    }
    w.file_failure_shown_at = 0;
}

}  // namespace

std::optional<std::u16string> save_settings(const domain::FieldIo& io, const fs::path& path) {
    if (auto message = save_check(io)) return message;
    return write_file_replacing(path, file_bytes(io));
}

bool save_to_path(MainWindow& w, const fs::path& path) {
    if (auto failure = save_settings(w, path)) {
        show_file_failure(w, *failure);
        return false;
    }
    clear_stale_file_failure(w);
    if (auto left_out = domain::check_mic_e_message(w)) w.show_status(*left_out);
    return true;
}

bool has_record_line(std::string_view bytes) {
    bool found = false;
    for_each_line(bytes, [&found](std::string_view line) {
        // Digits and "=" read the same in every code page.
        const std::u16string key(line.begin(),
                                 line.begin() + std::min<std::size_t>(line.size(), 2));
        found = found || (line.size() >= 3 && line[2] == '=' && domain::line_key(key) >= 0);
    });
    return found;
}

std::optional<std::u16string> read_settings_file(const fs::path& path, std::string& bytes) {
    if (auto failure = base::read_regular_file(path, kSettingsFileLimit, bytes)) {
        return u"Cannot read " + file_name(path) + u": " + *failure;
    }
    return settings_bytes_refusal(path, bytes);
}

std::optional<std::u16string> settings_bytes_refusal(const fs::path& path, std::string_view bytes) {
    if (has_record_line(bytes)) return std::nullopt;
    return file_name(path) + u": not an ORNIX settings file";
}

namespace {

std::u16string skipped_text(const fs::path& path, std::size_t line) {
    return u"Some settings of " + file_name(path) + u" could not be applied, the first in line " +
           domain::decimal(static_cast<int>(line));
}

}  // namespace

std::size_t apply_lines(domain::FieldIo& io, std::string_view bytes,
                        const std::function<void(const std::u16string& line)>& each) {
    std::size_t first_failure = 0;
    std::size_t number = 0;
    for_each_line(bytes, [&](std::string_view line) {
        ++number;
        const std::u16string text = base::from_codepage(line);
        if (!domain::apply_line(io, text, domain::FailurePolicy::skip_and_continue) &&
            first_failure == 0) {
            first_failure = number;
        }
        each(text);
    });
    return first_failure;
}

LoadResult load_settings(domain::FieldIo& io, const fs::path& path) {
    std::string bytes;
    if (auto failure = read_settings_file(path, bytes)) return {LoadOutcome::unreadable, *failure};
    return load_settings_bytes(io, path, bytes);
}

LoadResult load_settings_bytes(domain::FieldIo& io, const fs::path& path, std::string_view bytes) {
    const std::size_t first_failure = apply_lines(io, bytes, [](const std::u16string&) {});
    if (first_failure != 0) return {LoadOutcome::steps_skipped, skipped_text(path, first_failure)};
    return {LoadOutcome::clean, {}};
}

LoadOutcome load_from_path(MainWindow& w, const fs::path& path) {
    std::string bytes;
    if (auto failure = read_settings_file(path, bytes)) {
        w.monitor.set_text(path_text(path) + kCrLf + kCrLf);
        show_file_failure(w, *failure);
        return LoadOutcome::unreadable;
    }
    return load_bytes(w, path, bytes);
}

LoadOutcome load_bytes(MainWindow& w, const fs::path& path, std::string_view bytes) {
    // The monitor text is built here and shown once: setting it per line would copy and
    // compare all of it each time, which is quadratic in the file.
    // Trimmed back to the bound each time it grows a quarter past it: a constant cost per
    // character, and memory of a fixed size whatever the file.
    constexpr std::size_t kTrimAt = kMonitorLimit + kMonitorLimit / 4;
    std::u16string monitor = path_text(path) + kCrLf + kCrLf;
    // Room for the file at hand, each line end as CR LF; a real settings file is a few hundred
    // bytes, and reserving the whole bound for it cost more than its load.
    monitor.reserve(std::min(kTrimAt, monitor.size() + 2 * bytes.size() + kCrLf.size()) + 1);
    const auto keep_newest = [&monitor](std::size_t limit) {
        if (monitor.size() > limit) monitor.erase(0, monitor.size() - limit);
    };
    const std::size_t first_failure = apply_lines(w, bytes, [&](const std::u16string& text) {
        // A text box ends at a NUL (record 15 carries one); the monitor shows the line without
        // it, so its line ends stay.
        for (char16_t ch : text) {
            if (ch != u'\0') monitor += ch;
        }
        monitor += kCrLf;
        if (monitor.size() > kTrimAt) keep_newest(kMonitorLimit);
        note_record_set(w, domain::line_key(text));
    });
    keep_newest(kMonitorLimit);
    w.monitor.set_text(std::move(monitor));
    if (first_failure != 0) {
        show_file_failure(w, skipped_text(path, first_failure));
        return LoadOutcome::steps_skipped;
    }
    clear_stale_file_failure(w);
    return LoadOutcome::clean;
}

}  // namespace ornix::app
