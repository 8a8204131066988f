#include "files/config_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "app/main_window.h"
#include "config/apply.h"
#include "config/records.h"
#include "config/values.h"
#include "platform/text.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ornix::files {

namespace fs = std::filesystem;

namespace {

const std::u16string kCrLf = u"\r\n";

std::FILE* open_file(const fs::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// Pushes the file's data to the disk before it replaces anything.
bool sync_file(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(fileno(file)) == 0;
#endif
}

std::u16string reason(int error) {
    return platform::from_utf8(std::generic_category().message(error));
}

std::u16string file_name(const fs::path& path) {
    return path_text(path.filename());
}

// The file a save replaces: through a link, the file it points to, so the link survives.
fs::path replaced_file(const fs::path& target) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    fs::path real = fs::canonical(target, ec);
    return ec ? target : real;
}

// A new, empty temporary file in the folder, or nullptr with errno set.
std::FILE* create_temporary(const fs::path& folder, fs::path& temp) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = folder / (".ornix-save-" + std::to_string(random()) + ".tmp");
        // "x": never open a file that is already there.
        if (std::FILE* file = open_file(temp, "wbx")) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

std::optional<std::u16string> read_file(const fs::path& path, std::string& bytes) {
    std::FILE* file = open_file(path, "rb");
    if (!file) return reason(errno);
    char chunk[8192];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) return reason(error);
    return std::nullopt;
}

}  // namespace

std::u16string path_text(const fs::path& path) {
#ifdef _WIN32
    return path.u16string();
#else
    return platform::from_utf8(path.native());
#endif
}

std::optional<std::u16string> save_check(const app::MainWindow& w) {
    if (auto message = config::check_offsets(w)) return message;
    if (auto message = config::check_frequency(w)) return message;
    for (int path = 1; path <= 3; ++path) {
        if (auto message = config::check_path(w, path)) return message;
    }
    return std::nullopt;
}

std::u16string file_text(const app::MainWindow& w) {
    std::u16string text = u"[PELTA]" + kCrLf + kCrLf;
    for (int key : config::kFileOrder) {
        // One element in the file form; no line end of its own, and none to strip.
        for (const auto& line : config::encode_record(w, key, config::Form::file)) {
            text += line + kCrLf;
        }
    }
    return text + u"<end>" + kCrLf + kCrLf;
}

std::string file_bytes(const app::MainWindow& w) {
    return platform::to_codepage(file_text(w));
}

std::optional<std::u16string> write_file_replacing(const fs::path& target, std::string_view bytes) {
    const fs::path file = replaced_file(target);
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";

    fs::path temp;
    std::FILE* out = create_temporary(folder, temp);
    if (!out) return u"Cannot create " + file_name(target) + u": " + reason(errno);

    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0 ||
        !sync_file(out)) {
        error = errno;
    }
    if (std::fclose(out) != 0 && error == 0) error = errno;

    std::error_code ec;
    if (error == 0) {
        // The replacement keeps the permissions the old file had.
        if (auto old = fs::status(file, ec); fs::exists(old)) {
            fs::permissions(temp, old.permissions(), ec);
        }
        fs::rename(temp, file, ec);
        if (!ec) return std::nullopt;
    }
    std::error_code ignored;
    fs::remove(temp, ignored);
    std::u16string why = error != 0 ? reason(error) : platform::from_utf8(ec.message());
    return u"Cannot write " + file_name(target) + u": " + why;
}

namespace {

// A save's or load's failure on the status line, remembered so that a later clean one can
// take it away.
void show_file_failure(app::MainWindow& w, std::u16string text) {
    w.show_status(std::move(text));
    w.file_failure_shown_at = w.status_updates;
}

// A clean save or load: a failure text of an earlier one that still stands is stale.
void clear_stale_file_failure(app::MainWindow& w) {
    if (w.file_failure_shown_at != 0 && w.file_failure_shown_at == w.status_updates) {
        w.show_status(u"");
    }
    w.file_failure_shown_at = 0;
}

}  // namespace

bool save_to_path(app::MainWindow& w, const fs::path& path) {
    if (auto message = save_check(w)) {
        show_file_failure(w, *message);
        return false;
    }
    if (auto failure = write_file_replacing(path, file_bytes(w))) {
        show_file_failure(w, *failure);
        return false;
    }
    clear_stale_file_failure(w);
    if (auto left_out = config::check_mic_e_message(w)) w.show_status(*left_out);
    return true;
}

std::vector<std::u16string> split_lines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t cr = text.find(u'\r', start);
        if (cr == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text[start] == u'\n') ++start;
    }
    return lines;
}

LoadOutcome load_from_path(app::MainWindow& w, const fs::path& path) {
    w.TxtDisp.set_text(path_text(path) + kCrLf + kCrLf);

    std::string bytes;
    if (auto failure = read_file(path, bytes)) {
        show_file_failure(w, u"Cannot read " + file_name(path) + u": " + *failure);
        return LoadOutcome::unreadable;
    }

    std::size_t first_failure = 0;
    std::size_t number = 0;
    for (auto& line : split_lines(platform::from_codepage(bytes))) {
        ++number;
        // A text box ends at a NUL (record 15 carries one); the monitor shows the line without
        // it, so its line ends stay.
        std::u16string shown = line;
        std::erase(shown, u'\0');
        w.TxtDisp.set_text(w.TxtDisp.text() + shown + kCrLf);
        w.line_buffer = std::move(line);
        if (!config::peizhi(w, config::FailurePolicy::skip_and_continue) && first_failure == 0) {
            first_failure = number;
        }
    }
    if (first_failure != 0) {
        show_file_failure(w, u"Some settings of " + file_name(path) +
                                 u" could not be applied, the first in line " +
                                 config::decimal(static_cast<int>(first_failure)));
        return LoadOutcome::steps_skipped;
    }
    clear_stale_file_failure(w);
    return LoadOutcome::clean;
}

}  // namespace ornix::files
