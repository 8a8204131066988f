// ornixcfg end to end: the built program reads and writes the virtual tracker that another
// ornixcfg runs on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "link/temp_folder.h"

namespace {

using ornix::test::file_bytes;
using ornix::test::TempFolder;
using ornix::test::write_bytes;

struct Outcome {
    int status = -1;  // exit status, -1 when killed
    std::string out;
    std::string err;
};

// Starts args[0] (looked up in PATH) with stdout and stderr on pipes.
pid_t spawn(const std::vector<std::string>& args, int& out_fd, int& err_fd) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        // The pipe ends become the child's stdout and stderr, and the four original descriptors
        // are then closed. A leftover copy of a write end would keep the pipe open even after the
        // program closed its own stdout.
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        // execvp wants non-const pointers but does not change the strings. They belong to args,
        // which lives on in the child's memory until the new program replaces it.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, and 127 is the shell's status for a command not found.
        _exit(127);
    }
    // While the parent holds a write end, reading never reaches end of file, and the loop in run()
    // would sit until its timeout.
    close(out[1]);
    close(err[1]);
    out_fd = out[0];
    err_fd = err[0];
    return pid;
}

// Drains both pipes in turn as data arrives. Reading one to its end first could block a child that
// has filled the other. The exit status is collected only afterwards.
Outcome run(const std::vector<std::string>& args) {
    int fds[2];
    pid_t pid = spawn(args, fds[0], fds[1]);
    Outcome result;
    std::string* sinks[2] = {&result.out, &result.err};
    pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    int open_fds = 2;
    while (open_fds > 0) {
        // The 60 seconds limit one quiet spell, not the whole run, because each call starts the
        // wait anew.
        if (poll(polls, 2, 60000) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            // A pipe whose writer is gone may report POLLHUP without POLLIN. It still has to be
            // read, since the read returning 0 is what closes it.
            if (polls[i].fd < 0 || !(polls[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(polls[i].fd);
                // poll skips negative descriptors, so the finished pipe drops out while its slot
                // keeps matching sinks[i].
                polls[i].fd = -1;
                --open_fds;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal reports -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// `ornixcfg simulate` in the background for the life of the object.
class Simulator {
  public:
    // Reads one byte at a time up to the first newline. If the program stays silent for ten
    // seconds or ends early, device_ is left empty or cut short, so tests check it for "/dev/"
    // before using it.
    Simulator() {
        pid_ = spawn({ORNIXCFG, "simulate"}, out_, err_);
        // The first line on stdout is the device.
        pollfd p = {out_, POLLIN, 0};
        char ch;
        while (poll(&p, 1, 10000) > 0 && read(out_, &ch, 1) == 1 && ch != '\n') device_ += ch;
    }
    ~Simulator() {
        // The pipes stay open until the process has been waited for, so it cannot hit a closed
        // pipe while it shuts down.
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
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

// Puts the program and its settings folder before the subcommand: {"read"} becomes the program,
// --settings-dir, the folder, then read. Each test thus works on its own folder.
std::vector<std::string> ornixcfg(const TempFolder& settings, std::vector<std::string> args) {
    args.insert(args.begin(), {ORNIXCFG, "--settings-dir", settings.path().string()});
    return args;
}

TEST(Ornixcfg, ReadsAndWritesTheVirtualTrackerOverAPseudoTerminal) {
    Simulator tracker;
    ASSERT_TRUE(tracker.device().starts_with("/dev/")) << tracker.device();
    TempFolder folder;
    const auto file = folder.path() / "f.ini";

    Outcome first =
        run(ornixcfg(folder, {"read", "--port", tracker.device(), "-o", file.string()}));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("Please restart ORNIX......Connection 1/30Times......\n"),
              std::string::npos)
        << first.err;
    EXPECT_NE(first.err.find("\nRead successfully\n"), std::string::npos) << first.err;
    std::string saved = file_bytes(file);
    ASSERT_TRUE(saved.starts_with("[PELTA]\r\n")) << saved;
    // "01=NOCALL9\r\n" is 12 characters long, the count replaced below. The new record is as long,
    // with callsign N0CALL and SSID 7.
    const auto callsign = saved.find("01=NOCALL9\r\n");
    ASSERT_NE(callsign, std::string::npos) << saved;

    // A changed callsign goes to the tracker and comes back with the next read.
    saved.replace(callsign, 12, "01=N0CALL7\r\n");
    write_bytes(file, saved);
    Outcome write = run(ornixcfg(folder, {"write", "--port", tracker.device(), file.string()}));
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_NE(write.err.find("\nWriting ...... \nWrite successful !\n"), std::string::npos)
        << write.err;

    // Without -o the configuration goes to stdout. This is a new process, so the changed callsign
    // must have been kept by the simulator, which runs through all three commands.
    Outcome again = run(ornixcfg(folder, {"read", "--port", tracker.device()}));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("01=N0CALL7\r\n"), std::string::npos) << again.out;
}

// A port that cannot be opened: exit 1, the status names the port and the reason, and no
// configuration file is written.
TEST(Ornixcfg, PortThatCannotBeOpenedFailsWithItsReason) {
    TempFolder folder;
    // The other user below must be able to keep its settings there.
    chmod(folder.path().c_str(), 0777);
    const auto file = folder.path() / "f.ini";
    const std::string missing = "/dev/ornix-no-such-port";
    Outcome run_missing = run(ornixcfg(folder, {"read", "--port", missing, "-o", file.string()}));
    EXPECT_EQ(run_missing.status, 1);
    EXPECT_NE(run_missing.err.find("ComPort" + missing + " cannot be opened: " + missing +
                                   ": no such device"),
              std::string::npos)
        << run_missing.err;
    EXPECT_FALSE(std::filesystem::exists(file));

    // Without permission: as root the permission bits do not count, so try as nobody.
    std::optional<Simulator> tracker;
    std::vector<std::string> command;
    std::string device;
    if (geteuid() == 0) {
        // A missing setpriv gives status 127 from spawn(), and the rest of the test is skipped.
        // The missing-port checks above have run by then.
        if (run({"setpriv", "--help"}).status != 0) GTEST_SKIP() << "needs setpriv as root";
        // Built in place on purpose. Assigning a temporary Simulator would copy its pid, and the
        // temporary's destructor would then kill the process.
        tracker.emplace();
        device = tracker->device();
        // 65534 is the customary id of nobody. Groups inherited from root could still grant access
        // to the device, so they are dropped as well.
        command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    } else {
        // For an ordinary user a plain file with no permission bits is enough, because opening it
        // is refused before it matters that it is no terminal.
        device = (folder.path() / "locked").string();
        write_bytes(device, "");
        chmod(device.c_str(), 0);
    }
    auto args = ornixcfg(folder, {"write", "--port", device, "/dev/null"});
    // For root this puts the ornixcfg command line behind setpriv and its options; otherwise
    // command was empty and ornixcfg runs directly.
    command.insert(command.end(), args.begin(), args.end());
    Outcome denied = run(command);
    EXPECT_EQ(denied.status, 1);
    EXPECT_NE(denied.err.find("ComPort" + device + " cannot be opened: " + device +
                              ": permission denied"),
              std::string::npos)
        << denied.err;
    EXPECT_EQ(denied.err.find("Writing"), std::string::npos) << denied.err;
}

TEST(Ornixcfg, UsageErrorsExitWithTwo) {
    TempFolder folder;
    // The third case differs from the accepted read above only in its port, so a bare name in
    // place of a device path is a usage error.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"read"}, {"read", "--port", "ttyUSB0"}, {"write", "--port", "COM1"}, {"frobnicate"},
    };
    for (const auto& args : cases) {
        Outcome r = run(ornixcfg(folder, args));
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(run({ORNIXCFG, "--help"}).status, 0);
}

}  // namespace
