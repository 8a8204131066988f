#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/platform/files.h"
#include "domain/records/field_io.h"

namespace ornix::app {
class MainWindow;
}

// Configuration files: the editor's settings as "[PELTA]", the record lines and "<end>", in the
// single-byte code page with CR LF line ends. These work on a path, without dialogs, so the
// buttons, the backups, the command-line tool and the tests share them; all but the window's
// own load and save work on any set of fields, the window or a FieldStore.
namespace ornix::app {

// The first check that stops a save (map offsets, frequency, path lengths, in record order),
// or nullopt when the fields can be saved.
std::optional<std::u16string> save_check(const domain::FieldIo& io);

// The whole file as text and as bytes. No checks: a record that cannot be built is left out.
std::u16string file_text(const domain::FieldIo& io);
std::string file_bytes(const domain::FieldIo& io);

// Replaces the target with the bytes atomically (platform/files.h): an existing file is either
// replaced whole or left as it was. The message on failure ("Cannot write mine.ini: ...").
std::optional<std::u16string> write_file_replacing(const std::filesystem::path& target,
                                                   std::string_view bytes);
// The message write_file_replacing would fail with before writing anything ("Cannot create
// mine.ini: not a regular file"), for refusing a target before the work that fills it.
std::optional<std::u16string> replace_refusal(const std::filesystem::path& target);

// No settings file comes near this size; a larger file is refused before it is read.
inline constexpr std::size_t kSettingsFileLimit = 1 << 20;

// The monitor keeps at most this many characters of a load, the newest.
inline constexpr std::size_t kMonitorLimit = 1 << 16;

// Whether the bytes hold at least one record line ("01=..."): without one, a file is not a
// settings file and loading it would only leave the editor as it was.
bool has_record_line(std::string_view bytes);

// Reads a settings file for loading: a regular file of at most kSettingsFileLimit bytes that
// holds a record line. The message on failure ("Cannot read mine.ini: ...",
// "mine.ini: not an ORNIX settings file").
std::optional<std::u16string> read_settings_file(const std::filesystem::path& path,
                                                 std::string& bytes);
// The refusal of bytes from `path` that hold no record line ("mine.ini: not an ORNIX settings
// file"), for bytes read some other way.
std::optional<std::u16string> settings_bytes_refusal(const std::filesystem::path& path,
                                                     std::string_view bytes);

// How the messages above name a file: by its name, as the window does for a file just picked
// in its dialog, or by the path as given, as the command line does, where a file may be
// anywhere and a name alone does not say which folder is meant.
enum class FileNaming { name, path };
void set_file_naming(FileNaming naming);

// The checks, then the file; the message when either stops the save (nothing is written then).
std::optional<std::u16string> save_settings(const domain::FieldIo& io,
                                            const std::filesystem::path& path);

// Save to a chosen path: save_settings. On failure status_line says why and false is returned.
// A save that left record 28 out says so on status_line too.
bool save_to_path(MainWindow& w, const std::filesystem::path& path);

// Calls `each` with every line of the bytes: a CR ends a line and an LF right after it goes
// with it; an LF alone stays part of the line; a last line without a line end still counts.
template <typename Each>
void for_each_line(std::string_view bytes, Each&& each) {
    while (!bytes.empty()) {
        const auto cr = bytes.find('\r');
        each(bytes.substr(0, cr));
        if (cr == std::string_view::npos) return;
        bytes.remove_prefix(cr + 1);
        if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
    }
}

enum class LoadOutcome {
    clean,          // every line applied
    steps_skipped,  // some step could not be carried out; the rest of the file was applied
    unreadable,     // not a readable settings file (see read_settings_file); nothing applied
};

// Applies each line of the bytes in turn, a step that cannot be carried out skipped; `each`
// then gets the line. The number of the first line that was not wholly applied, 0 when none.
std::size_t apply_lines(domain::FieldIo& io, std::string_view bytes,
                        const std::function<void(const std::u16string& line)>& each);

struct LoadResult {
    LoadOutcome outcome;
    // Why the file could not be read, or the first line that could not be applied; empty
    // after a clean load.
    std::u16string message;
};

// Loads a path into fields without the window: no monitor, no status line.
LoadResult load_settings(domain::FieldIo& io, const std::filesystem::path& path);
// The same for the bytes of `path`, already read (read_settings_file).
LoadResult load_settings_bytes(domain::FieldIo& io, const std::filesystem::path& path,
                               std::string_view bytes);

// Load a path into the window: the monitor gets the name and each line; each line goes through
// the record application, a step that cannot be carried out is skipped and the load goes on.
// status_line names the file and the first line that could not be applied, or why the file could
// not be loaded; a clean load shows nothing.
LoadOutcome load_from_path(MainWindow& w, const std::filesystem::path& path);

// The load of the bytes of `path`, already read (read_settings_file).
LoadOutcome load_bytes(MainWindow& w, const std::filesystem::path& path, std::string_view bytes);

// A path as the window shows it.
using base::path_text;

}  // namespace ornix::app
