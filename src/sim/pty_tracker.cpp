/*
 * Puts a VirtualTracker behind a pseudo-terminal, so that another program can open it like a
 * serial port. The constructor sets up both ends and starts a thread in run(), which waits for
 * input, for the next reply's time or for a wake-up. take_input() feeds the tracker and queues its
 * timed replies in due_; send_due() moves them to unsent_ and writes them. Here those two queues
 * are touched by the thread alone, while tracker_ is shared with inspect() under mutex_.
 */
#include "sim/pty_tracker.h"

#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

namespace ornix::sim {

namespace {

// Reads errno, so it must directly follow the failed call.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Wraps after about 49.7 days, so times from it are compared by signed difference, not by size.
std::uint32_t steady_ms() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The B constants are codes, not necessarily the rates themselves. 0 stands for a speed not
// listed.
int baud_of(speed_t speed) {
    switch (speed) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return 0;
    }
}

// Setting -1 makes a second close do nothing, so stop() can run again from the destructor.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

PtyTracker::PtyTracker(TrackerOptions options, std::filesystem::path link)
    : tracker_(std::move(options)) {
    try {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0) fail("posix_openpt");
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("unlockpt");
        // Nonblocking, so that take_input() can read until nothing is left and send_due() cannot
        // stall the thread on a full terminal.
        if (::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) fail("fcntl");
        // A program started meanwhile must not hold the device side open: the port would
        // outlive stop().
        if (::fcntl(master_, F_SETFD, FD_CLOEXEC) != 0) fail("fcntl");
        char name[256];
        if (::ptsname_r(master_, name, sizeof name) != 0) fail("ptsname_r");
        device_ = name;

        // Raw and at the tracker's speed until the program sets its own, so nothing is
        // echoed or translated on the way.
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) fail(name);
        termios mode{};
        if (::tcgetattr(slave_, &mode) != 0) fail("tcgetattr");
        ::cfmakeraw(&mode);
        ::cfsetispeed(&mode, B9600);
        ::cfsetospeed(&mode, B9600);
        if (::tcsetattr(slave_, TCSANOW, &mode) != 0) fail("tcsetattr");

        if (::pipe(wake_) != 0) fail("pipe");
        for (int fd : wake_) {
            if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) fail("fcntl");
        }

        if (!link.empty()) {
            // Only a symbolic link is replaced; if another kind of file has that name,
            // create_symlink throws. link_ is set after success, so stop() does not touch a link
            // that was never made.
            if (std::filesystem::is_symlink(link)) std::filesystem::remove(link);
            std::filesystem::create_symlink(device_, link);
            link_ = std::move(link);
        }
        // Started last, because run() uses the descriptors set up above.
        thread_ = std::thread(&PtyTracker::run, this);
    } catch (...) {
        // The destructor does not run when a constructor throws, so what was opened so far is
        // released here.
        stop();
        throw;
    }
}

PtyTracker::~PtyTracker() {
    stop();
}

void PtyTracker::stop() {
    if (thread_.joinable()) {
        const char wake = 1;
        (void)!::write(wake_[1], &wake, 1);
        // The thread must have ended before the descriptors it polls are closed.
        thread_.join();
    }
    close_fd(master_);
    close_fd(slave_);
    close_fd(wake_[0]);
    close_fd(wake_[1]);
    if (!link_.empty()) {
        std::error_code ec;
        // Removed only while it still points to this device, as another tracker may have taken
        // over the name since.
        if (std::filesystem::read_symlink(link_, ec) == device_) std::filesystem::remove(link_, ec);
        link_.clear();
    }
}

void PtyTracker::inspect(const std::function<void(const VirtualTracker&)>& f) const {
    // Held while f runs, so the thread cannot feed the tracker meanwhile; a slow f delays replies.
    std::lock_guard lock(mutex_);
    f(tracker_);
}

void PtyTracker::run() {
    for (;;) {
        send_due();
        // POLLOUT is asked for only with bytes waiting; otherwise a writable terminal would make
        // poll() return at once, over and over.
        const short out = unsent_.empty() ? 0 : POLLOUT;
        pollfd fds[2] = {{master_, static_cast<short>(POLLIN | out), 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, poll_timeout_ms()) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        if (fds[0].revents & POLLIN) take_input();
        // The slave is held open, so a hang-up or error means the terminal itself broke.
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
    }
}

void PtyTracker::take_input() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // Also the normal way out: once the input is drained, the nonblocking read fails.
        if (n <= 0) return;
        termios mode{};
        // The other program sets its speed on the device side, so it is read there anew for each
        // chunk. It is 0 when unreadable or not listed.
        const int baud = ::tcgetattr(slave_, &mode) == 0 ? baud_of(::cfgetospeed(&mode)) : 0;
        std::lock_guard lock(mutex_);
        for (auto& reply :
             tracker_.write({buffer, static_cast<std::size_t>(n)}, baud, steady_ms())) {
            due_.push_back(std::move(reply));
        }
    }
}

void PtyTracker::send_due() {
    const std::uint32_t now = steady_ms();
    // The signed difference survives the wrap: at_ms 5 with now 4294967291 gives 10, so not yet
    // due. Only the front is tested, so a reply waits for those queued before it.
    while (!due_.empty() && static_cast<std::int32_t>(due_.front().at_ms - now) <= 0) {
        unsent_ += due_.front().bytes;
        due_.pop_front();
    }
    if (unsent_.empty()) return;
    const ssize_t n = ::write(master_, unsent_.data(), unsent_.size());
    // A partial write keeps the rest, and a failed one keeps everything, for the next pass of
    // run().
    if (n > 0) unsent_.erase(0, static_cast<std::size_t>(n));
}

int PtyTracker::poll_timeout_ms() const {
    if (due_.empty()) return -1;
    const auto left = static_cast<std::int32_t>(due_.front().at_ms - steady_ms());
    // A time already past must give 0, since a negative timeout would make poll() wait without
    // limit.
    return left > 0 ? left : 0;
}

}  // namespace ornix::sim

#endif
