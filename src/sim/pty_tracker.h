#pragma once

#ifndef _WIN32

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sim/virtual_tracker.h"

namespace ornix::sim {

// A VirtualTracker behind a pseudo-terminal, so the program (or any terminal program) can open
// it like a serial port: the slave device is the "port". It runs on its own thread until
// stopped. The speed the program set on the port is read from the terminal for every chunk it
// writes, so the 4800-baud preamble reaches the model as noise.
class PtyTracker {
  public:
    // Throws std::system_error when no pseudo-terminal can be had or the link cannot be made.
    // With a link path, a symbolic link to the device is made there (replacing an earlier
    // link, never another kind of file) and removed when the tracker stops.
    explicit PtyTracker(TrackerOptions options = {}, std::filesystem::path link = {});
    ~PtyTracker();
    PtyTracker(const PtyTracker&) = delete;
    PtyTracker& operator=(const PtyTracker&) = delete;

    // The device to open, e.g. /dev/pts/3.
    const std::string& device() const { return device_; }
    // Ends the thread and removes the link; also done by the destructor.
    void stop();
    // Runs f on the model while the thread leaves it alone.
    void inspect(const std::function<void(const VirtualTracker&)>& f) const;

  private:
    void run();
    void take_input();
    void send_due();
    int poll_timeout_ms() const;

    VirtualTracker tracker_;
    mutable std::mutex mutex_;
    int master_ = -1;
    int slave_ = -1;  // held open so the master never sees a hang-up between the program's uses
    int wake_[2] = {-1, -1};
    std::string device_;
    std::filesystem::path link_;
    std::deque<Reply> due_;
    std::string unsent_;
    std::thread thread_;
};

}  // namespace ornix::sim

#endif
