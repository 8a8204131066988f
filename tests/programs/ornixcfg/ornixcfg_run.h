#pragma once

// Running ornixcfg from the end-to-end tests: a command with its output and exit status, and
// `ornixcfg simulate` in the background.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace ornix::test {

struct Outcome {
    int status = -1;  // exit status, -1 when killed
    std::string out;
    std::string err;
};

// Starts args[0] (looked up in PATH) with stdout and stderr on pipes.
inline pid_t spawn(const std::vector<std::string>& args, int& out_fd, int& err_fd) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_fd = out[0];
    err_fd = err[0];
    return pid;
}

inline Outcome run(const std::vector<std::string>& args) {
    int fds[2];
    pid_t pid = spawn(args, fds[0], fds[1]);
    Outcome result;
    std::string* sinks[2] = {&result.out, &result.err};
    pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    int open_fds = 2;
    while (open_fds > 0) {
        if (poll(polls, 2, 60000) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (polls[i].fd < 0 || !(polls[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(polls[i].fd);
                polls[i].fd = -1;
                --open_fds;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// `ornixcfg simulate` in the background for the life of the object.
class Simulator {
  public:
    Simulator() {
        pid_ = spawn({ORNIXCFG, "simulate"}, out_, err_);
        // The first line on stdout is the device.
        pollfd p = {out_, POLLIN, 0};
        char ch;
        while (poll(&p, 1, 10000) > 0 && read(out_, &ch, 1) == 1 && ch != '\n') device_ += ch;
    }
    ~Simulator() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        // A sanitizer report (or any fault) in the simulator fails the test that used it.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string err;
            char buffer[4096];
            ssize_t n = 0;
            while ((n = read(err_, buffer, sizeof buffer)) > 0) err.append(buffer, n);
            ADD_FAILURE() << "ornixcfg simulate ended with wait status " << status << ":\n" << err;
        }
        close(out_);
        close(err_);
    }
    const std::string& device() const { return device_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string device_;
};

inline std::vector<std::string> ornixcfg(const TempFolder& settings,
                                         std::vector<std::string> args) {
    args.insert(args.begin(), {ORNIXCFG, "--settings-dir", settings.path().string()});
    return args;
}

// The command with the file on its standard input.
inline std::vector<std::string> input_from(const std::string& file,
                                           std::vector<std::string> command) {
    command.insert(command.begin(), {"sh", "-c", "f=$1; shift; exec \"$@\" <\"$f\"", "sh", file});
    return command;
}

}  // namespace ornix::test
