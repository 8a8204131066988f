#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::app {
class MainWindow;
}

// Configuration files: the editor's settings as "[PELTA]", the record lines and "<end>", in the
// single-byte code page with CR LF line ends. These work on a path, without dialogs, so the
// buttons, the backups, the command-line tool and the tests share them.
namespace ornix::files {

// The first check that stops a save (map offsets, frequency, path lengths, in record order),
// or nullopt when the window can be saved.
std::optional<std::u16string> save_check(const app::MainWindow& w);

// The whole file as text and as bytes. No checks: a record that cannot be built is left out.
std::u16string file_text(const app::MainWindow& w);
std::string file_bytes(const app::MainWindow& w);

// Writes the bytes to a temporary file beside the target and renames it over the target, so
// an existing file is either replaced whole or left as it was. The reason on failure.
std::optional<std::u16string> write_file_replacing(const std::filesystem::path& target,
                                                   std::string_view bytes);

// Save to a chosen path: the checks, then the file. On failure Label19 says why, nothing is
// written and false is returned. A save that left record 28 out says so on Label19 too.
bool save_to_path(app::MainWindow& w, const std::filesystem::path& path);

// The lines of a file's text: a CR ends a line and an LF right after it goes with it; an LF
// alone stays part of the line; a last line without a line end still counts.
std::vector<std::u16string> split_lines(std::u16string_view text);

enum class LoadOutcome {
    clean,          // every line applied
    steps_skipped,  // some step could not be carried out; the rest of the file was applied
    unreadable,     // the file could not be opened or read; nothing was applied
};

// Load a path into the window: the monitor gets the name and each line; each line goes through
// the record application, a step that cannot be carried out is skipped and the load goes on.
// Label19 names the file and the first line that could not be applied, or why the file could
// not be read; a clean load shows nothing.
LoadOutcome load_from_path(app::MainWindow& w, const std::filesystem::path& path);

// A path as the window shows it.
std::u16string path_text(const std::filesystem::path& path);

}  // namespace ornix::files
