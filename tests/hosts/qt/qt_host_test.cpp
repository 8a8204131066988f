#include "hosts/qt/qt_host.h"

#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/pty_tracker.h"

namespace ornix::hosts {
namespace {

using base::kEventDeviceLost;
using base::kEventReceive;

// The far end of a pseudo-terminal: the port opens the slave, the test plays the device.
class Pty {
  public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        char name[256];
        if (::ptsname_r(master_, name, sizeof name) == 0) slave_ = name;
    }
    ~Pty() { close(); }

    const std::string& slave() const { return slave_; }
    // The speed the port set, as the device side sees it.
    speed_t speed() const {
        termios mode{};
        ::tcgetattr(master_, &mode);
        return ::cfgetospeed(&mode);
    }
    void write(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Up to n bytes, giving up after two quiet seconds.
    std::string read(std::size_t n) const {
        std::string bytes;
        pollfd fd{master_, POLLIN, 0};
        while (bytes.size() < n && ::poll(&fd, 1, 2000) > 0) {
            char buffer[256];
            const ssize_t got = ::read(master_, buffer, std::min(sizeof buffer, n - bytes.size()));
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    void close() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    std::string slave_;
};

// The window's wait, as the logic writes it.
void wait_ms(base::Host& host, std::uint32_t ms) {
    const std::uint32_t start = host.now_ms();
    while (host.now_ms() - start <= ms) host.process_events_until(start + ms + 1);
}

double cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Event {
    int code;
    int depth;  // of nested waits when it ran
    friend bool operator==(const Event&, const Event&) = default;
};

class QtHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty.slave().empty());
        port.on_comm = [this](int code) {
            events.push_back({code, depth});
            if (code == kEventReceive) received += port.read_all();
        };
        port.set_device(pty.slave());
    }
    void nested_wait(std::uint32_t ms) {
        ++depth;
        wait_ms(host, ms);
        --depth;
    }

    Pty pty;
    QtHost host;
    QtSerialPortAdapter& port = host.serial();
    std::vector<Event> events;
    std::string received;
    int depth = 0;
};

TEST_F(QtHostTest, ReopensAtTheOtherSpeedAndCarriesBytesBothWays) {
    const std::string preamble("\xAA\x55\x00", 3);
    port.set_settings("4800,n,8,1");
    port.open();
    EXPECT_EQ(pty.speed(), static_cast<speed_t>(B4800));
    port.write("\r\n" + preamble + "\r\n");
    EXPECT_EQ(pty.read(7), "\r\n" + preamble + "\r\n");

    port.close();
    port.set_settings("9600,n,8,1");
    port.open();
    EXPECT_EQ(pty.speed(), static_cast<speed_t>(B9600));
    port.write("\r\nSETUP\r\n");
    EXPECT_EQ(pty.read(9), "\r\nSETUP\r\n");

    // The device answers while a click handler, run inside a wait, waits in turn: the
    // receive event runs inside the inner wait.
    QTimer::singleShot(20, [this] {
        pty.write(std::string("SETUP OK\r\n\xFF", 11));
        nested_wait(300);
    });
    nested_wait(500);
    EXPECT_EQ(events, (std::vector<Event>{{kEventReceive, 2}}));
    EXPECT_EQ(received, std::string("SETUP OK\r\n\xFF", 11));

    // A close right after a write still delivers it.
    port.write("EXIT");
    port.close();
    EXPECT_EQ(pty.read(4), "EXIT");
}

TEST_F(QtHostTest, VanishedDeviceClosesThePortWithoutSpinning) {
    port.set_settings("9600,n,8,1");
    port.open();
    pty.close();
    const double cpu_before = cpu_seconds();
    nested_wait(1000);
    const double cpu_used = cpu_seconds() - cpu_before;
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(events, (std::vector<Event>{{kEventDeviceLost, 1}}));
    // A port left open after the loss burns the whole second.
    EXPECT_LT(cpu_used, 0.25);
    EXPECT_THROW(port.write("SETUP\r\n"), base::PortError);
}

TEST_F(QtHostTest, RefusalsNameTheDevice) {
    port.set_device("/dev/ornix-no-such-port");
    try {
        port.open();
        FAIL() << "open should fail";
    } catch (const base::PortError& e) {
        EXPECT_STREQ(e.what(), "/dev/ornix-no-such-port: no such device");
    }
    EXPECT_THROW(port.write("x"), base::PortError);
    EXPECT_THROW(port.set_settings("9600,n,8"), base::PortError);
    EXPECT_EQ(port.settings(), "9600,n,8,1");

    port.set_device(pty.slave());
    port.open();
    EXPECT_THROW(port.open(), base::PortError);
    EXPECT_THROW(port.set_device("/dev/ttyS0"), base::PortError);
    EXPECT_EQ(port.device(), pty.slave());
}

// The simulator as the desktop program meets it: preamble at 4800, then the read exchange.
TEST(QtHostWithPtyTracker, ReadExchange) {
    sim::PtyTracker tracker({.answer_setup_at = 2, .records = {"00=AXYZT1.0", "01=NOCALL9"}});
    QtHost host;
    auto& port = host.serial();
    std::string received;
    port.on_comm = [&](int code) {
        if (code == kEventReceive) received += port.read_all();
    };
    port.set_device(tracker.device());
    port.set_settings("4800,n,8,1");
    port.open();
    port.write("\r\nSETUP\r\n");  // noise at this speed
    wait_ms(host, 300);
    port.close();
    port.set_settings("9600,n,8,1");
    port.open();
    port.write("\r\nSETUP\r\n");
    wait_ms(host, 300);
    EXPECT_EQ(received, "");
    port.write("\r\nSETUP\r\n");
    wait_ms(host, 300);
    EXPECT_EQ(received, "SETUP OK\r\n");
    port.write("\r\nDISP\r\n");
    wait_ms(host, 300);
    EXPECT_EQ(received, "SETUP OK\r\n00=AXYZT1.0\r\n01=NOCALL9\r\n");
    port.close();
    tracker.inspect([](const sim::VirtualTracker& t) { EXPECT_EQ(t.setup_requests(), 2); });
}

}  // namespace
}  // namespace ornix::hosts
