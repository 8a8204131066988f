#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Reading and replacing the program's own files (settings files, backups, the port settings
// file). Only regular files are read or replaced: a FIFO, device, socket or folder is refused
// at once, and nothing ever blocks on opening one.
namespace ornix::base {

// Why a file operation failed, for a message ("No such file or directory").
using FileError = std::u16string;

// The reason given for a path that exists but is not a regular file.
inline constexpr std::u16string_view kNotRegularFile = u"not a regular file";

// The whole file when it is a regular file of at most `limit` bytes. A larger file is refused
// with a reason that names the limit.
std::optional<FileError> read_regular_file(const std::filesystem::path& path, std::size_t limit,
                                           std::string& bytes);

// Where a replace fails. "create" is the temporary file beside the target.
enum class ReplaceStep { create, write, rename };

struct ReplaceFailure {
    ReplaceStep step;
    FileError reason;
};

// Replaces `target` with `bytes` so that the target is either the old file whole or the new
// one whole, even across a crash: a new temporary file in the target's folder, written and
// synced, given the old file's permissions, renamed over the target, then the folder synced.
// A symbolic link is followed and the file it names replaced, so the link stays. A target
// that exists but is not a regular file is refused and left alone, and so is a target whose
// folder is missing or not a folder (the reason names the folder). Temporary files that
// earlier, killed replaces left in that folder are removed first.
std::optional<ReplaceFailure> replace_file(const std::filesystem::path& target,
                                           std::string_view bytes);

// Why replace_file would refuse `target` before writing anything: it exists but is not a
// regular file, or its folder is missing or not a folder. Found without writing anything, so
// that a caller can refuse a target before long work whose result would have nowhere to go.
std::optional<FileError> replace_refusal(const std::filesystem::path& target);

// Creates `path` as a new, empty regular file and returns 0, or the errno value: EEXIST when
// anything has that name already, so two processes never get the same name.
int create_new_file(const std::filesystem::path& path);

// A path as messages show it.
std::u16string path_text(const std::filesystem::path& path);

// The text of an errno value.
FileError error_text(int error);

// Tests make a step of replace_file fail on purpose: the hook gets the step and the path it
// works on and returns an errno value, or 0 to let the step run. Empty: nothing fails.
using ReplaceFaultHook = std::function<int(ReplaceStep, const std::filesystem::path&)>;
void set_replace_fault_hook(ReplaceFaultHook hook);

// Whether a replace syncs the new file and its folder to the disk (the default). Only a test
// harness whose files nobody needs after a crash turns it off, for speed: the replace stays
// atomic for every other reader, it just does not outlast a power loss.
void set_replace_syncs(bool sync);

// Whether a file name is one of the temporary files replace_file makes.
bool is_replace_temporary(const std::filesystem::path& name);

}  // namespace ornix::base
