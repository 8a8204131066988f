#include "base/platform/files.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include "base/platform/text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ornix::base {

namespace fs = std::filesystem;

namespace {

ReplaceFaultHook& fault_hook() {
    static ReplaceFaultHook hook;
    return hook;
}

bool& replace_syncs() {
    static bool sync = true;
    return sync;
}

// errno of a step a test made fail, or 0.
int injected(ReplaceStep step, const fs::path& path) {
    const auto& hook = fault_hook();
    return hook ? hook(step, path) : 0;
}

FileError reason(int error) {
    return from_utf8(std::generic_category().message(error));
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // The error of closing, or 0.
    int close() {
        if (fd_ < 0) return 0;
        const int result = ::close(std::exchange(fd_, -1));
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

int open_path(const fs::path& path, int flags, int mode = 0) {
#ifdef _WIN32
    return ::_wopen(path.c_str(), flags | _O_BINARY, mode);
#else
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
#endif
}

// The size of a regular file, or nothing for anything else.
std::optional<std::size_t> regular_size(int fd) {
#ifdef _WIN32
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
#else
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
#endif
    return static_cast<std::size_t>(st.st_size);
}

// Writes all of bytes; the errno of a failure, or 0.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 20));
        const auto n = ::write(fd, bytes.data(), chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int sync_descriptor(int fd) {
    if (!replace_syncs()) return 0;
#ifdef _WIN32
    return ::_commit(fd) == 0 ? 0 : errno;
#else
    return ::fsync(fd) == 0 ? 0 : errno;
#endif
}

// The rename is only durable once the folder's entry is on the disk too. Where a folder
// cannot be opened or synced (Windows, some file systems) the data is still in place.
void sync_folder(const fs::path& folder) {
    if (!replace_syncs()) return;
#ifndef _WIN32
    Descriptor dir(open_path(folder, O_RDONLY | O_DIRECTORY));
    if (dir.valid()) ::fsync(dir.get());
#else
    (void)folder;
#endif
}

constexpr std::string_view kTempPrefix = ".ornix-save-";
constexpr std::string_view kTempSuffix = ".tmp";

int process_id() {
#ifdef _WIN32
    return static_cast<int>(::GetCurrentProcessId());
#else
    return static_cast<int>(::getpid());
#endif
}

// The process that made a temporary file: its name is ".ornix-save-<pid>-<random>.tmp".
std::optional<int> temporary_owner(const fs::path& name) {
    const std::string text = name.filename().string();
    if (!text.starts_with(kTempPrefix) || !text.ends_with(kTempSuffix)) return std::nullopt;
    const std::string_view middle = std::string_view(text).substr(
        kTempPrefix.size(), text.size() - kTempPrefix.size() - kTempSuffix.size());
    const auto dash = middle.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9) return std::nullopt;
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1))) return std::nullopt;
    return std::stoi(std::string(middle.substr(0, dash)));
}

bool process_gone(int pid) {
#ifdef _WIN32
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return true;
    const bool gone = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return gone;
#else
    return ::kill(pid, 0) != 0 && errno == ESRCH;
#endif
}

// Temporary files whose process has ended were left by a replace that was killed; one still
// running may be in the middle of its own save and keeps its file.
void remove_abandoned_temporaries(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const auto owner = temporary_owner(entry.path());
        if (owner && *owner != process_id() && process_gone(*owner)) {
            fs::remove(entry.path(), ec);
        }
    }
}

// The file a replace writes: through links, the file they name.
fs::path final_target(fs::path target) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// The folder a file is in; "." for a bare name.
fs::path folder_of(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Why a replace of `file` (links followed), which has the status `old`, is refused.
std::optional<FileError> refusal_of(const fs::path& file, const fs::file_status& old) {
    if (fs::exists(old) && !fs::is_regular_file(old)) return FileError(kNotRegularFile);
    // The folder is named: "No such file or directory" would leave the user to guess whether
    // the file or a folder on its way is what is missing.
    std::error_code ec;
    const fs::path folder = folder_of(file);
    const auto status = fs::status(folder, ec);
    if (!fs::exists(status)) return u"no folder " + path_text(folder);
    if (!fs::is_directory(status)) return path_text(folder) + u" is not a folder";
    return std::nullopt;
}

// A new temporary file in the folder, open for writing; its path in `temp`.
int create_temporary(const fs::path& folder, fs::path& temp) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = folder / (std::string(kTempPrefix) + std::to_string(process_id()) + "-" +
                         std::to_string(random()) + std::string(kTempSuffix));
        if (const int error = injected(ReplaceStep::create, temp)) {
            errno = error;
            return -1;
        }
        const int fd = open_path(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::optional<FileError> read_regular_file(const fs::path& path, std::size_t limit,
                                           std::string& bytes) {
#ifdef _WIN32
    Descriptor file(open_path(path, O_RDONLY));
#else
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    Descriptor file(open_path(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
#endif
    if (!file.valid()) return reason(errno);
    const auto size = regular_size(file.get());
    if (!size) return FileError(kNotRegularFile);
    bytes.clear();
    // Sized once, so the text takes no more memory than the file; a file that grows while it
    // is read still reads whole, up to the limit.
    bytes.reserve(std::min(*size, limit));
    char chunk[65536];
    for (;;) {
        const auto n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return reason(errno);
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            bytes.clear();
            return u"larger than " + from_utf8(std::to_string(limit)) + u" bytes";
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

std::optional<FileError> replace_refusal(const fs::path& target) {
    const fs::path file = final_target(target);
    std::error_code ec;
    return refusal_of(file, fs::status(file, ec));
}

std::optional<ReplaceFailure> replace_file(const fs::path& target, std::string_view bytes) {
    const fs::path file = final_target(target);
    std::error_code ec;
    const auto old = fs::status(file, ec);
    if (auto refusal = refusal_of(file, old)) {
        return ReplaceFailure{ReplaceStep::create, std::move(*refusal)};
    }
    const fs::path folder = folder_of(file);
    remove_abandoned_temporaries(folder);

    fs::path temp;
    Descriptor out(create_temporary(folder, temp));
    if (!out.valid()) return ReplaceFailure{ReplaceStep::create, reason(errno)};

    int error = injected(ReplaceStep::write, temp);
    if (error == 0) error = write_all(out.get(), bytes);
    if (error == 0) error = sync_descriptor(out.get());
#ifndef _WIN32
    // The replacement keeps the permissions the old file had.
    if (error == 0 && fs::exists(old)) {
        if (::fchmod(out.get(), static_cast<mode_t>(old.permissions())) != 0) error = errno;
    }
#endif
    if (const int closed = out.close(); error == 0) error = closed;

    if (error == 0) {
        error = injected(ReplaceStep::rename, file);
        if (error == 0) {
            fs::rename(temp, file, ec);
            if (!ec) {
                sync_folder(folder);
                return std::nullopt;
            }
            error = ec.value();
        }
        fs::remove(temp, ec);
        return ReplaceFailure{ReplaceStep::rename, reason(error)};
    }
    fs::remove(temp, ec);
    return ReplaceFailure{ReplaceStep::write, reason(error)};
}

int create_new_file(const fs::path& path) {
    Descriptor file(open_path(path, O_WRONLY | O_CREAT | O_EXCL, 0666));
    return file.valid() ? 0 : errno;
}

std::u16string path_text(const fs::path& path) {
#ifdef _WIN32
    return path.u16string();
#else
    return from_utf8(path.native());
#endif
}

FileError error_text(int error) {
    return reason(error);
}

void set_replace_fault_hook(ReplaceFaultHook hook) {
    fault_hook() = std::move(hook);
}

void set_replace_syncs(bool sync) {
    replace_syncs() = sync;
}

bool is_replace_temporary(const fs::path& name) {
    return temporary_owner(name).has_value();
}

}  // namespace ornix::base
