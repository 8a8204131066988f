#include "app/files/file_actions.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/files/config_file.h"
#include "app/program/program.h"
#include "app/window/unset_fields.h"
#include "base/platform/files.h"
#include "base/platform/text.h"

namespace ornix::app {

namespace fs = std::filesystem;

namespace {

const base::FileDialogRequest kSaveDialog{u"Save", u"setup file(*.ini)|*.ini", {}, {}, true,
                                          u"ini"};
const base::FileDialogRequest kOpenDialog{
    u"请选择要打开的文件", u"ini文件(*.ini)|*.ini", {}, {}, false};

// The time of a backup in UTC, "20240131T235959.123Z": names sort in the order they were made.
std::string timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

// A backup's name: the timestamp, and a number when two reads fell in the same millisecond.
// Only names of this form are the program's own; anything else in the folder is left alone.
// Compiled on first use rather than at every start of both programs.
const std::regex& backup_name_pattern() {
    static const std::regex pattern(R"((\d{8}T\d{6}\.\d{3}Z)(?:-([1-9]\d{0,8}))?\.ini)");
    return pattern;
}

std::string backup_name(const std::string& stamp, int number) {
    std::string name = stamp;
    if (number > 0) name += '-' + std::to_string(number);
    name += ".ini";
    return name;
}

// Removes the oldest backups beyond the number kept, never `newest` (a clock set back, or
// backups stamped in the future, must not cost the one just written).
void prune_backups(const fs::path& folder, const fs::path& newest) {
    std::vector<std::pair<std::pair<std::string, int>, fs::path>> backups;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, backup_name_pattern()) || !entry.is_regular_file(ec))
            continue;
        if (entry.path() == newest) continue;
        const int number = m[2].matched ? std::stoi(m[2].str()) : 0;  // at most 9 digits
        backups.push_back({{m[1].str(), number}, entry.path()});
    }
    // The newest counts among the kept.
    if (backups.size() + 1 <= kBackupsKept) return;
    std::sort(backups.begin(), backups.end());
    for (std::size_t i = 0; i + kBackupsKept < backups.size() + 1; ++i)
        fs::remove(backups[i].second, ec);
}

// Claims a new backup name in the folder: the file is created exclusively, so reads running
// at the same time never share one. The path, or the reason it failed.
std::optional<fs::path> claim_backup_name(const fs::path& folder, std::u16string& failure) {
    const std::string stamp = timestamp();
    for (int number = 0; number < 1000; ++number) {
        fs::path file = folder / backup_name(stamp, number);
        const int error = base::create_new_file(file);
        if (error == 0) return file;
        if (error != EEXIST) {
            failure = base::error_text(error);
            return std::nullopt;
        }
    }
    failure = base::error_text(EEXIST);
    return std::nullopt;
}

}  // namespace

void install_file_actions(Program& p) {
    // Before the handlers that replace the fields.
    p.window.load_default_button.on_click.connect_first([&p] { keep_edits(p); });
    p.window.save_file_button.on_click.connect([&p] { save_clicked(p); });
    p.window.load_file_button.on_click.connect([&p] { load_clicked(p); });
    p.window.gprs_load_file_button.on_click.connect([&p] { load_clicked(p); });
}

namespace {

// Where the dialogs open: the folder last chosen from, while it is there.
fs::path dialog_folder(const Program& p) {
    std::error_code ec;
    if (p.file_dialog_folder.empty() || !fs::is_directory(p.file_dialog_folder, ec)) return {};
    return p.file_dialog_folder;
}

// The chosen file, with the extension the dialog's filter gives when the name has none (the
// Load dialog shows only that kind), as an absolute path to name it by; it becomes the name
// proposed next and its folder the one the dialogs open in.
fs::path take_chosen(Program& p, const base::FileDialogRequest& request, fs::path chosen) {
    if (!request.default_suffix.empty() && !chosen.has_extension())
        chosen += u"." + request.default_suffix;
    std::error_code ec;
    if (fs::path absolute = fs::absolute(chosen, ec); !ec) chosen = std::move(absolute);
    p.window.dialog_file_name = path_text(chosen);
    p.file_dialog_folder = chosen.parent_path();
    return chosen;
}

// A save or load named on the status line; what it said meanwhile (a record left out, lines
// that could not be applied) stays below.
void show_done(MainWindow& w, std::u16string done, std::uint64_t updates_before) {
    if (w.status_updates != updates_before && !w.status_line.caption().empty())
        done += u"\r\n" + w.status_line.caption();
    w.show_status(std::move(done));
}

}  // namespace

void save_clicked(Program& p) {
    auto request = kSaveDialog;
    request.initial_folder = dialog_folder(p);
    // The name last chosen in either dialog is proposed again.
    request.initial_name = p.window.dialog_file_name;
    auto chosen = p.host.save_dialog(request);
    if (!chosen || chosen->empty()) return;
    const fs::path file = take_chosen(p, request, *chosen);
    const std::uint64_t updates_before = p.window.status_updates;
    if (!save_to_path(p.window, file)) return;
    mark_editor_clean(p);
    show_done(p.window, u"Saved to " + path_text(file), updates_before);
}

void load_clicked(Program& p) {
    p.window.dialog_file_name.clear();
    auto request = kOpenDialog;
    request.initial_folder = dialog_folder(p);
    auto chosen = p.host.open_dialog(request);
    if (!chosen || chosen->empty()) return;
    const fs::path file = take_chosen(p, request, *chosen);
    keep_edits(p);
    const std::uint64_t updates_before = p.window.status_updates;
    const LoadOutcome outcome = load_from_path(p.window, file);
    if (outcome != LoadOutcome::unreadable) {
        mark_editor_clean(p);
        show_done(p.window, u"Loaded " + path_text(file), updates_before);
    }
    enable_write_when_set(p.window);
}

fs::path backups_folder(const Program& p) {
    return p.settings_folder / "backups";
}

std::optional<fs::path> write_backup(Program& p) {
    return write_backup(p, file_bytes(p.window));
}

std::optional<fs::path> write_backup(Program& p, std::string_view file_bytes) {
    const fs::path folder = backups_folder(p);
    std::u16string failure;
    std::optional<fs::path> file;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        failure = base::from_utf8(ec.message());
    } else if ((file = claim_backup_name(folder, failure))) {
        if (auto written = write_file_replacing(*file, file_bytes)) {
            fs::remove(*file, ec);
            file.reset();
            failure = *written;
        }
    }
    if (!file) {
        // The read itself succeeded: a warning below its message, not a failure.
        p.window.append_status(u"\r\nNo backup of this read in " + path_text(folder) + u": " +
                               failure);
        return std::nullopt;
    }
    prune_backups(folder, *file);
    return file;
}

void mark_editor_clean(Program& p) {
    p.clean_editor = file_bytes(p.window);
    p.clean_revision = p.window.revision;
    p.on_marked_clean.fire();
}

bool editor_modified(const Program& p) {
    // The file form is encoded from the controls alone: unchanged controls, unchanged form.
    if (p.window.revision == p.clean_revision) return false;
    return file_bytes(p.window) != p.clean_editor;
}

std::optional<fs::path> keep_edits(Program& p) {
    if (!editor_modified(p)) return std::nullopt;
    return write_backup(p);
}

}  // namespace ornix::app
