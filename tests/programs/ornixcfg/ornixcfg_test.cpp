// ornixcfg end to end: the built program reads and writes the virtual tracker that another
// ornixcfg runs on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "programs/ornixcfg/ornixcfg_run.h"
#include "sim/pty_tracker.h"
#include "support/temp_folder.h"

namespace {

using ornix::test::file_bytes;
using ornix::test::ornixcfg;
using ornix::test::Outcome;
using ornix::test::run;
using ornix::test::Simulator;
using ornix::test::TempFolder;
using ornix::test::write_bytes;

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
    const auto callsign = saved.find("01=NOCALL9\r\n");
    ASSERT_NE(callsign, std::string::npos) << saved;

    // A changed callsign goes to the tracker and comes back with the next read.
    saved.replace(callsign, 12, "01=N0CALL7\r\n");
    write_bytes(file, saved);
    Outcome write = run(ornixcfg(folder, {"write", "--port", tracker.device(), file.string()}));
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_NE(write.err.find("\nWriting ...... \nWrite successful !\n"), std::string::npos)
        << write.err;

    // Without --port, the port of the last run.
    Outcome again = run(ornixcfg(folder, {"read"}));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(again.err.starts_with("Port " + tracker.device() + " (the one last used)\n"))
        << again.err;
    EXPECT_NE(again.out.find("01=N0CALL7\r\n"), std::string::npos) << again.out;

    // The file from standard input; --quiet leaves standard error to errors alone.
    Outcome quiet = run(ornix::test::input_from(
        file.string(), ornixcfg(folder, {"write", "--quiet", "--port", tracker.device(), "-"})));
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

// A terminal where something other than the tracker talks, as a tracker not restarted into
// setup does when it passes on the packets it hears: a line every 100 ms.
class TalkingPort {
  public:
    TalkingPort() {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty");
        }
        device_ = ttyname(slave_);
        talker_ = std::thread([this] {
            while (!quit_) {
                const std::string line = "DZ1ABC>APRS:>on the air\r\n";
                if (write(master_, line.data(), line.size()) < 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~TalkingPort() {
        quit_ = true;
        talker_.join();
        close(slave_);
        close(master_);
    }
    const std::string& device() const { return device_; }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::atomic<bool> quit_ = false;
    std::thread talker_;
};

// A port that opens but where no tracker answers: the status texts stay the window's, and the
// error says what to check, first whether anything answered at all. With --quiet the error is
// all there is.
TEST(Ornixcfg, APortWhereNoTrackerAnswersSaysWhatToCheck) {
    ornix::sim::TrackerOptions never_restarted;
    never_restarted.answer_setup_at.reset();
    ornix::sim::PtyTracker silent(never_restarted);
    TalkingPort talking;
    TempFolder folder;
    const struct {
        std::string device;
        std::string first_line;
    } cases[] = {
        {silent.device(), "nothing answered on " + silent.device()},
        {talking.device(), talking.device() + " answered, but not as a tracker entering setup"},
    };
    // Side by side: each read waits out its 30 requests.
    Outcome outcomes[2];
    std::vector<std::thread> reads;
    for (int i = 0; i < 2; ++i) {
        reads.emplace_back([&, i] {
            outcomes[i] = run(ornixcfg(folder, {"read", "--quiet", "--port", cases[i].device}));
        });
    }
    for (auto& read : reads) read.join();

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(outcomes[i].status, 1);
        EXPECT_EQ(outcomes[i].out, "");
        EXPECT_EQ(outcomes[i].err,
                  "ornixcfg: Connection fails: " + cases[i].first_line +
                      ". Check:\n"
                      "ornixcfg: - the port: 'ornixcfg ports' lists the serial ports, 'ornixcfg "
                      "detect' finds the tracker's\n"
                      "ornixcfg: - the power switch: switch the tracker off and on while "
                      "\"Please restart ORNIX\" shows\n"
                      "ornixcfg: - the cable: plugged in at both ends\n");
    }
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
        if (run({"setpriv", "--help"}).status != 0) GTEST_SKIP() << "needs setpriv as root";
        tracker.emplace();
        device = tracker->device();
        command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    } else {
        device = (folder.path() / "locked").string();
        write_bytes(device, "");
        chmod(device.c_str(), 0);
    }
    const auto settings = folder.path() / "s.ini";
    write_bytes(settings, "01=AB1   9\r\n");
    chmod(settings.c_str(), 0644);
    auto args = ornixcfg(folder, {"write", "--port", device, settings.string()});
    command.insert(command.end(), args.begin(), args.end());
    Outcome denied = run(command);
    EXPECT_EQ(denied.status, 1);
    EXPECT_NE(denied.err.find("ComPort" + device + " cannot be opened: " + device +
                              ": permission denied"),
              std::string::npos)
        << denied.err;
    EXPECT_EQ(denied.err.find("Writing"), std::string::npos) << denied.err;
}

// SIGINT or SIGTERM in the middle of a write: the write ends at its next step, the tool says
// the tracker may hold a partial configuration and exits 128 + the signal.
TEST(Ornixcfg, WriteInterruptedBySignalSaysTheTrackerMayHoldAPartialConfiguration) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        Simulator tracker;
        TempFolder folder;
        const auto file = folder.path() / "f.ini";
        ASSERT_EQ(run(ornixcfg(folder, {"defaults", "-o", file.string()})).status, 0);
        int out = -1, err = -1;
        const pid_t pid = ornix::test::spawn(
            ornixcfg(folder, {"write", "--port", tracker.device(), file.string()}), out, err);
        std::string text;
        pollfd p = {err, POLLIN, 0};
        char buffer[512];
        bool signalled = false;
        while (poll(&p, 1, 30000) > 0) {
            const ssize_t n = read(err, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (!signalled && text.find("Writing ...... ") != std::string::npos) {
                kill(pid, sig);
                signalled = true;
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        close(out);
        close(err);
        ASSERT_TRUE(signalled) << text;
        ASSERT_TRUE(WIFEXITED(status)) << text;
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << text;
        EXPECT_NE(text.find("Write failure , Please try again !\nStopped: the tracker may now hold "
                            "a partial configuration\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("ornixcfg: stopped by ") +
                            (sig == SIGINT ? "SIGINT" : "SIGTERM") +
                            "; the tracker may now hold a partial configuration: write it again"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("Write successful"), std::string::npos) << text;
    }
}

TEST(Ornixcfg, UsageErrorsExitWithTwo) {
    TempFolder folder;
    const std::string kept = (folder.path() / "VURComm.ini").string();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        // No command: the usage, with the commands.
        {{}, "Usage: ornixcfg [OPTIONS] COMMAND\n"},
        {{"gprs"}, "Usage: ornixcfg gprs [OPTIONS] COMMAND\n"},
        // No port given and none kept.
        {{"read"}, "ornixcfg: no --port given, and no port is kept in " + kept},
        {{"gprs", "read"}, "ornixcfg: no --port given, and no port is kept in " + kept},
        {{"read", "--port", "ttyUSB0"}, "ornixcfg: --port: expected a device path"},
        {{"write", "--port", "COM1"}, "ornixcfg: FILE is required"},
        // A port name in any case, as Windows takes it, passes the port check.
        {{"write", "--port", "com1"}, "ornixcfg: FILE is required"},
        {{"frobnicate"}, "ornixcfg: unknown command"},
    };
    for (const auto& [args, message] : cases) {
        Outcome r = run(ornixcfg(folder, args));
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    Outcome usage = run(ornixcfg(folder, {}));
    for (const char* command : {"\n  read ", "\n  write ", "\n  gprs ", "\n  detect "}) {
        EXPECT_NE(usage.err.find(command), std::string::npos) << command << usage.err;
    }
    // A port kept that is no port is said, not used.
    write_bytes(kept, "[VURComm]\r\npar5=ttyUSB0\r\n");
    Outcome odd = run(ornixcfg(folder, {"read"}));
    EXPECT_EQ(odd.status, 2);
    EXPECT_NE(odd.err.find("the port kept in " + kept + ", \"ttyUSB0\", is not a port"),
              std::string::npos)
        << odd.err;
    EXPECT_EQ(run({ORNIXCFG, "--help"}).status, 0);
}

TEST(Ornixcfg, VersionNamesTheProgramAndQt) {
    Outcome r = run({ORNIXCFG, "--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("ornixcfg " ORNIX_VERSION " (Qt 6.")) << r.out;
}

TEST(Ornixcfg, AnUnknownCommandIsNamedWithTheNearestOne) {
    TempFolder folder;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"reed"}, "unknown command 'reed'; did you mean 'read'?"},
        {{"dif", "a", "b"}, "unknown command 'dif'; did you mean 'diff'?"},
        {{"gprs", "wirte"}, "unknown command 'wirte'; did you mean 'write'?"},
        {{"frobnicate"}, "unknown command 'frobnicate'; 'ornixcfg --help' lists the commands"},
    };
    for (const auto& [args, message] : cases) {
        Outcome r = run(ornixcfg(folder, args));
        EXPECT_EQ(r.status, 2) << args.front();
        EXPECT_EQ(r.err, "ornixcfg: " + message + "\n");
    }
}

}  // namespace
