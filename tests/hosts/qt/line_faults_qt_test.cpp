// Faults on a real pseudo-terminal, on the Qt host: a flood does not stretch the window's
// waits, and a device that went away is named in the failure of the next write.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "base/platform/text.h"
#include "hosts/qt/qt_host.h"
#include "support/temp_folder.h"

namespace ornix::hosts {
namespace {

// The device side of a pseudo-terminal; the program opens the slave.
struct Device {
    Device() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        char name[256];
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 &&
            ::ptsname_r(master, name, sizeof name) == 0) {
            slave = name;
        }
    }
    ~Device() {
        if (master >= 0) ::close(master);
    }
    // Blocks while the program has not taken what went before.
    void send(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t n = ::write(master, bytes.data(), bytes.size());
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    int master = -1;
    std::string slave;
};

struct QtProgram : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(device.slave.empty());
        // The port the user chose, opened.
        program.window.com_port.set_text(base::from_utf8(device.slave));
        host.serial().set_device(device.slave);
        host.serial().open();
    }
    Device device;
    test::TempFolder folder;
    QtHost host;
    app::Program program{host, folder.path()};
};

// A megabyte of noise and two 100 kB record lines without end pour in while the window
// waits a second. Measured loosely: the point is a wait not stretched by seconds, and a
// receive side that takes it all in within seconds rather than minutes.
TEST_F(QtProgram, FloodDoesNotStretchAWait) {
    std::string flood(1 << 20, '\0');
    std::mt19937 random(3);
    for (char& byte : flood) byte = static_cast<char>(random());
    for (const char* key : {"\r\n00=", "\r\n29=AB1-"}) flood += key + std::string(100'000, '7');
    std::atomic<bool> sent = false;
    std::thread writer([&] {
        device.send(flood);
        sent = true;
    });

    const auto start = std::chrono::steady_clock::now();
    app::wait_ms(program, 1000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::milliseconds(1000 + 2500));
    // The writer blocks until the port has taken everything; the receive side keeps up.
    while (!sent) app::wait_ms(program, 50);
    writer.join();
    const std::size_t whole_line = 100'000 + 7;
    for (int i = 0; i < 100 && program.link.line_buffer.size() < whole_line; ++i) {
        app::wait_ms(program, 50);
    }
    EXPECT_EQ(program.link.line_buffer.size(), whole_line);
}

TEST_F(QtProgram, AWriteAfterTheDeviceWentAwaySaysSo) {
    ::close(device.master);
    device.master = -1;
    app::wait_ms(program, 300);
    EXPECT_FALSE(host.serial().is_open());
    EXPECT_EQ(program.window.status_line.caption(),
              u"ComPort" + base::from_utf8(device.slave) + u" lost: the device has gone away\r\n");
    try {
        host.serial().write("SETUP\r\n");
        ADD_FAILURE() << "the write went through";
    } catch (const base::PortError& error) {
        EXPECT_EQ(std::string(error.what()), device.slave + ": the device has gone away");
    }
}

}  // namespace
}  // namespace ornix::hosts
