/*
 * Mirrors a folder in the page's memory to the browser's storage and back. restore() fills the
 * folder and records what the browser holds; keep_changes() compares the folder with that record,
 * sends new and changed files and has the browser forget those that are gone. Settings files are
 * compared by content, backups by size. restore() belongs before the first keep_changes(), which
 * can only forget files that are in the record.
 */
#include "hosts/web/web_storage.h"

#include <emscripten.h>

#include <set>
#include <system_error>
#include <utility>

#include "base/platform/files.h"
#include "hosts/web/web_host.h"

// clang-format off
EM_ASYNC_JS(int, web_storage_restore, (), { return await Module.ornix.host.storageRestore(); });
EM_JS(void, web_storage_entry, (int index, int part), {
    Module.ornix.host.storageEntry(index, part);
});
EM_JS(void, web_storage_keep, (int backup, const char* name, const char* bytes, int size), {
    Module.ornix.host.storageKeep(backup, UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, web_storage_forget, (int backup, const char* name), {
    Module.ornix.host.storageForget(backup, UTF8ToString(name));
});
// clang-format on

namespace ornix::hosts {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBackupsFolder = "backups";
// Far above any settings file or backup: what is larger is none of the program's.
constexpr std::size_t kKeptFileLimit = 1 << 20;

// The program's regular files directly in a folder, by name, with their sizes.
std::map<std::string, std::uintmax_t> files_in(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Subfolders are left out, the backups folder among them, which keep_changes() lists by a
        // call of its own.
        if (!entry.is_regular_file(ec) || base::is_replace_temporary(entry.path().filename()))
            continue;
        found.emplace(entry.path().filename().string(), entry.file_size(ec));
    }
    return found;
}

// A name the browser kept, as a path in the folder: a file of the folder or a backup, never
// anything that reaches out of them.
std::optional<fs::path> kept_path(const std::string& text) {
    const fs::path path(text);
    const auto parts = std::distance(path.begin(), path.end());
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (parts == 1) return name;
    // "backups/a" is accepted, while "x/a", "/a" and "backups/../a" give nothing.
    if (parts == 2 && *path.begin() == kBackupsFolder) return fs::path(kBackupsFolder) / name;
    return std::nullopt;
}

}  // namespace

WebStorage::WebStorage(fs::path folder, bool keep) : folder_(std::move(folder)), keep_(keep) {
    std::error_code ec;
    fs::create_directories(folder_ / kBackupsFolder, ec);
}

void WebStorage::restore() {
    if (!keep_) return;
    const int count = web_storage_restore();
    for (int i = 0; i < count; ++i) {
        // Part 0 is the name and part 1 the bytes; each is taken from the handoff before the next
        // is asked for.
        web_storage_entry(i, 0);
        const auto path = kept_path(take_handoff());
        web_storage_entry(i, 1);
        const std::string bytes = take_handoff();
        // Only what reached the folder is recorded. An entry that was refused or not written stays
        // out of the record, so keep_changes() does not take it for a deleted file.
        if (!path || base::replace_file(folder_ / *path, bytes)) continue;
        if (path->has_parent_path()) {
            backups_[path->filename().string()] = bytes.size();
        } else {
            settings_[path->string()] = bytes;
        }
    }
}

void WebStorage::keep_changes() {
    if (!keep_) return;
    const auto settings = files_in(folder_);
    for (const auto& [name, size] : settings) {
        std::string bytes;
        // A file that is unreadable or over the limit keeps its old record. It is still listed in
        // the folder, so the browser's earlier copy is not forgotten either.
        if (base::read_regular_file(folder_ / name, kKeptFileLimit, bytes)) continue;
        auto kept = settings_.find(name);
        if (kept != settings_.end() && kept->second == bytes) continue;
        web_storage_keep(0, name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
        settings_[name] = std::move(bytes);
    }
    // Runs over the record, not the folder: a name the folder no longer has is dropped from both
    // the browser and the record.
    std::erase_if(settings_, [&](const auto& kept) {
        if (settings.contains(kept.first)) return false;
        web_storage_forget(0, kept.first.c_str());
        return true;
    });

    const fs::path backups_folder = folder_ / kBackupsFolder;
    const auto backups = files_in(backups_folder);
    for (const auto& [name, size] : backups) {
        auto kept = backups_.find(name);
        // A backup of unchanged size counts as kept, which spares reading the backups after each
        // action.
        if (kept != backups_.end() && kept->second == size) continue;
        std::string bytes;
        if (base::read_regular_file(backups_folder / name, kKeptFileLimit, bytes)) continue;
        web_storage_keep(1, name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
        backups_[name] = size;
    }
    std::erase_if(backups_, [&](const auto& kept) {
        if (backups.contains(kept.first)) return false;
        web_storage_forget(1, kept.first.c_str());
        return true;
    });
}

}  // namespace ornix::hosts
