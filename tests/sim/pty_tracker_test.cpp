// Pseudo-terminals are POSIX only; Windows has no virtual tracker on a port.
#ifndef _WIN32
#include "sim/pty_tracker.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace ornix::sim {
namespace {

// The program's end of the simulator's terminal, opened as a plain serial device.
class Port {
  public:
    explicit Port(const std::string& device) : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY)) {}
    ~Port() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool is_open() const { return fd_ >= 0; }
    void set_speed(speed_t speed) const {
        termios mode{};
        ::tcgetattr(fd_, &mode);
        ::cfmakeraw(&mode);
        ::cfsetispeed(&mode, speed);
        ::cfsetospeed(&mode, speed);
        ::tcsetattr(fd_, TCSANOW, &mode);
    }
    void write(std::string_view bytes) const {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // n bytes, or fewer when the line stays quiet for two seconds.
    std::string read(std::size_t n) const {
        std::string bytes;
        pollfd fd{fd_, POLLIN, 0};
        while (bytes.size() < n && ::poll(&fd, 1, 2000) > 0) {
            char buffer[256];
            const ssize_t got = ::read(fd_, buffer, std::min(sizeof buffer, n - bytes.size()));
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

  private:
    int fd_;
};

TEST(PtyTracker, AnswersAtTheTrackersSpeedOnly) {
    PtyTracker tracker({.answer_setup_at = 1, .records = {"00=AXYZT1.0"}});
    Port port(tracker.device());
    ASSERT_TRUE(port.is_open());

    port.set_speed(B4800);
    port.write("\r\nSETUP\r\n");
    // The speed is looked up when the simulator takes the bytes; give it the time the
    // program gives it too.
    ::usleep(300'000);

    port.set_speed(B9600);
    port.write("\r\nSETUP\r\n");
    EXPECT_EQ(port.read(10), "SETUP OK\r\n");
    port.write("\r\n01=AB1   9\r\n\r\nDISP\r\n");
    EXPECT_EQ(port.read(29), "OK\r\n00=AXYZT1.0\r\n01=AB1   9\r\n");
    tracker.inspect([](const VirtualTracker& t) {
        EXPECT_EQ(t.setup_requests(), 1);
        EXPECT_EQ(t.record("01"), "01=AB1   9");
    });
}

TEST(PtyTracker, LinkPointsAtTheDeviceUntilStopped) {
    test::TempFolder folder;
    const auto link = folder.path() / "ornix-tracker";
    std::filesystem::create_symlink("/nonexistent", link);  // left over from an earlier run

    PtyTracker tracker({}, link);
    EXPECT_EQ(std::filesystem::read_symlink(link), tracker.device());
    tracker.stop();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

    // Never replaces a file that is not a link.
    test::write_bytes(folder.path() / "file", "keep");
    EXPECT_THROW(PtyTracker({}, folder.path() / "file"), std::system_error);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "file"));
}

}  // namespace
}  // namespace ornix::sim

#endif  // _WIN32
