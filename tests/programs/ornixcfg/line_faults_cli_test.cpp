// ornixcfg end to end when the device goes away in the middle of a dialogue, as a pulled USB
// adapter does: the virtual tracker's pseudo-terminal is closed at a chosen point of the
// exchange. The command fails with exit status 1 within a few seconds and says why.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "programs/ornixcfg/ornixcfg_run.h"
#include "sim/pty_tracker.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using ornix::sim::PtyTracker;
using ornix::sim::VirtualTracker;
using ornix::test::ornixcfg;
using ornix::test::Outcome;
using ornix::test::run;
using ornix::test::TempFolder;
using Clock = std::chrono::steady_clock;

// The virtual tracker on a pseudo-terminal, closed (both ends) once the exchange has come as
// far as `reached` says.
class VanishingTracker {
  public:
    explicit VanishingTracker(std::function<bool(const VirtualTracker&)> reached)
        : watcher_([this, reached = std::move(reached)] {
              while (!quit_) {
                  bool now = false;
                  tracker_.inspect([&](const VirtualTracker& t) { now = reached(t); });
                  if (now) {
                      tracker_.stop();
                      vanished_at_ = Clock::now().time_since_epoch().count();
                      return;
                  }
                  std::this_thread::sleep_for(2ms);
              }
          }) {}
    ~VanishingTracker() {
        quit_ = true;
        watcher_.join();
    }
    const std::string& device() const { return device_; }
    std::optional<Clock::time_point> vanished_at() const {
        if (const auto at = vanished_at_.load()) return Clock::time_point(Clock::duration(at));
        return std::nullopt;
    }

  private:
    PtyTracker tracker_;
    std::string device_ = tracker_.device();
    std::atomic<bool> quit_ = false;
    std::atomic<Clock::rep> vanished_at_ = 0;
    std::thread watcher_;
};

struct Case {
    const char* name;
    std::function<bool(const VirtualTracker&)> reached;
    // PORT stands for the device, FILE for a configuration file.
    std::vector<std::string> command;
    const char* failure;  // what the status says besides the loss
};

TEST(OrnixcfgLineFaults, DeviceGoneInTheMiddleEndsTheCommandWithItsReason) {
    const Case cases[] = {
        // In setup after the handshake: the device goes while the DISP is awaited.
        {"read",
         [](const VirtualTracker& t) { return t.in_setup(); },
         {"read", "--port", "PORT"},
         "Connection fails"},
        // The first record of the write has been taken.
        {"write",
         [](const VirtualTracker& t) { return t.record("01") == "01=N0CALL7"; },
         {"write", "--port", "PORT", "FILE"},
         "Write failure , Please try again !"},
        // The link has been switched through to the GPRS module.
        {"gprs read",
         [](const VirtualTracker& t) { return t.relaying(); },
         {"gprs", "read", "--port", "PORT"},
         ": the device has gone away"},
    };
    TempFolder folder;
    const auto file = folder.path() / "changed.ini";
    ASSERT_EQ(run(ornixcfg(folder, {"defaults", "-o", file.string()})).status, 0);
    std::string changed = ornix::test::file_bytes(file);
    const auto callsign = changed.find("01=NOCALL9\r\n");
    ASSERT_NE(callsign, std::string::npos);
    changed.replace(callsign, 12, "01=N0CALL7\r\n");
    ornix::test::write_bytes(file, changed);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VanishingTracker tracker(c.reached);
        std::vector<std::string> args;
        for (const std::string& arg : c.command) {
            args.push_back(arg == "PORT" ? tracker.device() : arg == "FILE" ? file.string() : arg);
        }
        const Outcome outcome = run(ornixcfg(folder, args));
        const auto ended = Clock::now();
        ASSERT_TRUE(tracker.vanished_at()) << "never came that far: " << outcome.err;
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_LT(ended - *tracker.vanished_at(), 4s);
        EXPECT_NE(
            outcome.err.find("ComPort" + tracker.device() + " lost: the device has gone away\n"),
            std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find(c.failure), std::string::npos) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    }
}

}  // namespace
