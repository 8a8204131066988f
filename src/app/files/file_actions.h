#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ornix::app {
class Program;
}

// "Save to file" and "Load file" behind their dialogs, and the backup every read leaves.
// The work on a path lives in files/config_file.h.
namespace ornix::app {

// Connects save_file_button (Save to file) and load_file_button, gprs_load_file_button (Load file,
// on either page).
void install_file_actions(Program& p);

// The buttons' dialogues: the host's file dialog, then the save or load of the chosen path,
// which the status line names once done. Both dialogs open in the folder of the file last
// chosen in either, else in the host's choice (the user's documents); a name typed without
// extension is saved with ".ini".
void save_clicked(Program& p);
void load_clicked(Program& p);

// How many backups the backups folder keeps: the newest.
inline constexpr std::size_t kBackupsKept = 100;

// The folder of the backups, beside the port settings file.
std::filesystem::path backups_folder(const Program& p);

// Call after every successful Read Config: saves what was read, in the file form, as a new
// timestamped file in the backups folder, and removes the oldest beyond kBackupsKept. It makes
// none of a save's checks (it records what the tracker holds). The file written; when it
// could not be written, nullopt, and status_line gets a warning below what it shows.
std::optional<std::filesystem::path> write_backup(Program& p);
// The same with the file form of the editor as it stood earlier.
std::optional<std::filesystem::path> write_backup(Program& p, std::string_view file_bytes);

// The editor as last read, loaded or saved, to tell whether it holds edits of the user's.
// Fires p.on_marked_clean.
void mark_editor_clean(Program& p);
bool editor_modified(const Program& p);
// Call before Read Config, Load Default or Load file replace the fields: an editor holding edits
// is kept as a backup first, which Load file can bring back. The file written, or nullopt when
// there was nothing to keep or it could not be written.
std::optional<std::filesystem::path> keep_edits(Program& p);

}  // namespace ornix::app
