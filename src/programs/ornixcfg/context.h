#pragma once

#include <filesystem>
#include <string>

// What every ornixcfg command shares: the global options and the exit status it leaves.
namespace ornix::programs {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // the operation failed; its status text is on stderr
inline constexpr int kExitUsage = 2;

class Context {
  public:
    // --settings-dir, as given (empty: not given).
    std::string settings_dir;
    // --trace: the file that records what goes over the serial line (empty: no trace).
    std::string trace_file;
    // Set by the command that ran.
    int exit_code = kExitDone;

    // The folder of the port settings file: --settings-dir, else the usual places.
    std::filesystem::path settings_folder() const;
};

// A command-line text as a path: on POSIX its bytes as they are, on Windows UTF-8.
std::filesystem::path path_argument(const std::string& text);

// Whether an output argument names standard output: absent, or "-".
inline bool is_standard_output(const std::string& target) {
    return target.empty() || target == "-";
}

}  // namespace ornix::programs
