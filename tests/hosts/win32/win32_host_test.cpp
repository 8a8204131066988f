// The Windows console host on a COM port that is the Linux build's virtual tracker, under
// wine: tests/hosts/win32/wine_e2e.sh maps the ports and runs this program. The port names
// come from the environment:
//   ORNIX_TEST_PORT       a virtual tracker (ornixcfg simulate) for the whole run
//   ORNIX_TEST_LOST_PORT  a virtual tracker the script stops once this program prints
//                         "@ready-for-loss"
// The Ctrl+C case prints "@writing" once a write is under way; the script then interrupts the
// program as a user at the console would (SIGINT, which wine turns into a console Ctrl+C).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "hosts/win32/win32_host.h"
#include "hosts/win32/win32_text.h"
#include "link/temp_folder.h"
#include "platform/text.h"

namespace ornix::hosts {
namespace {

using platform::kEventDeviceLost;

std::string port_from_environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

#define REQUIRE_PORT(variable, name)                          \
    const std::string name = port_from_environment(variable); \
    if (name.empty()) GTEST_SKIP() << variable " is not set (run wine_e2e.sh)"

// Tells the script driving this program that it may act now.
void cue(const char* marker) {
    std::cout << marker << std::endl;
}

double cpu_seconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// The window's wait, as the logic writes it.
void wait_ms(platform::Host& host, std::uint32_t ms) {
    const std::uint32_t start = host.now_ms();
    while (host.now_ms() - start <= ms) host.process_events_until(start + ms + 1);
}

// What the command-line tool does around the host: after every wait, a Ctrl+C asks the
// running exchange to stop.
class StoppingHost : public platform::Host {
  public:
    std::uint32_t now_ms() override { return host.now_ms(); }
    void process_events_until(std::uint32_t deadline_ms) override {
        host.process_events_until(deadline_ms);
        if (host.interrupted() && program) program->request_stop();
    }
    Win32SerialPort& serial() override { return host.serial(); }
    std::vector<platform::PortInfo> list_ports() override { return host.list_ports(); }
    platform::FileDialogResult save_dialog(const platform::FileDialogRequest& r) override {
        return host.save_dialog(r);
    }
    platform::FileDialogResult open_dialog(const platform::FileDialogRequest& r) override {
        return host.open_dialog(r);
    }
    bool ask_yes_no(const std::u16string& text) override { return host.ask_yes_no(text); }
    [[noreturn]] void terminate() override { host.terminate(); }

    Win32Host host;
    app::Program* program = nullptr;
};

// The program on the host, its port box set to the port, as a user leaves the window.
struct Session {
    explicit Session(const std::string& port) : program(host, folder.path()) {
        host.program = &program;
        program.open_window(false);
        program.window.com_port.set_text(platform::from_utf8(port));
    }
    // How the dialogue the button starts ended.
    app::Outcome click(toolkit::Button& button) {
        program.last_outcome.reset();
        button.click();
        return program.last_outcome.value_or(app::Outcome::failed(u"the button started nothing"));
    }

    test::TempFolder folder;
    StoppingHost host;
    app::Program program;
};

// What Explorer shows of the program: its icon, and its version on the Properties page.
TEST(Win32Program, CarriesTheIconAndTheProjectVersion) {
    wchar_t path[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_NE(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
    wchar_t* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(narrow(text), ORNIX_VERSION);
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(numbers, ORNIX_VERSION);
    // Type 14, RT_GROUP_ICON: the icon's list of sizes.
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr);
}

TEST(Win32Ports, TheMappedPortIsListedAndAPickPutsItsNameInTheBox) {
    REQUIRE_PORT("ORNIX_TEST_PORT", port);
    test::TempFolder folder;
    Win32Host host;
    const auto ports = host.list_ports();
    ASSERT_TRUE(std::any_of(ports.begin(), ports.end(),
                            [&](const platform::PortInfo& p) {
                                return p.name == port && p.device == port && p.accessible;
                            }))
        << "not listed: " << port;

    app::Program program(host, folder.path());
    program.open_window();
    auto& box = program.window.com_port;
    // No description under wine: the caption is the name.
    box.pick(platform::from_utf8(port));
    EXPECT_EQ(box.text(), platform::from_utf8(port));
    EXPECT_FALSE(host.serial().is_open());
}

TEST(Win32SerialPort, RefusalsNameTheDevice) {
    REQUIRE_PORT("ORNIX_TEST_PORT", port);
    Win32Host host;
    auto& serial = host.serial();
    // COM7 is mapped to nothing.
    serial.set_device("COM7");
    try {
        serial.open();
        FAIL() << "open should fail";
    } catch (const platform::PortError& e) {
        EXPECT_STREQ(e.what(), "COM7: no such device");
    }
    try {
        serial.write("x");
        FAIL() << "a write on a closed port should fail";
    } catch (const platform::PortError& e) {
        EXPECT_STREQ(e.what(), "COM7: the port is not open");
    }
    EXPECT_THROW(serial.set_settings("9600,n,8"), platform::PortError);
    EXPECT_EQ(serial.settings(), "9600,n,8,1");

    serial.set_device(port);
    serial.open();
    EXPECT_THROW(serial.open(), platform::PortError);
    EXPECT_THROW(serial.set_device("COM1"), platform::PortError);
    EXPECT_EQ(serial.device(), port);
    // Settings change on the open port too (the read's second speed comes after a reopen).
    serial.set_settings("4800,n,8,1");
    EXPECT_EQ(serial.settings(), "4800,n,8,1");

    serial.close();
    EXPECT_FALSE(serial.is_open());
}

TEST(Win32Host, AWaitWithNothingArrivingBlocksUntilItsDeadline) {
    REQUIRE_PORT("ORNIX_TEST_PORT", port);
    Win32Host host;
    std::vector<int> events;
    host.serial().on_comm = [&](int code) { events.push_back(code); };
    host.serial().set_device(port);
    host.serial().open();
    const std::uint32_t start = host.now_ms();
    const double cpu_before = cpu_seconds();
    wait_ms(host, 1000);
    // Not a speed figure: a wait that polled would burn most of the second.
    EXPECT_LT(cpu_seconds() - cpu_before, 0.25);
    EXPECT_GE(host.now_ms() - start, 1000u);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(host.interrupted());
}

// Read Config, Write Config with a changed callsign, and a second read that finds it: the
// preamble at 4800 baud, the handshake and every record at 9600, through the host's port.
TEST(Win32Dialogues, ReadWriteAndReadBackThroughTheVirtualTracker) {
    REQUIRE_PORT("ORNIX_TEST_PORT", port);
    std::string changed;
    {
        Session s(port);
        platform::TraceMemory trace(1 << 20);
        s.host.host.start_trace([&trace](std::string_view entry) { trace.add(entry); });
        auto& w = s.program.window;

        ASSERT_TRUE(s.click(w.read_button).ok()) << platform::to_utf8(w.status_line.caption());
        EXPECT_EQ(w.status_line.caption(), u"Read successfully");
        EXPECT_EQ(w.tracker_version.caption(), u"AXYZT1.0");
        EXPECT_FALSE(s.host.serial().is_open());
        // Both directions reach the trace, at both speeds.
        const std::string text = trace.text();
        EXPECT_NE(text.find(">   4800 "), std::string::npos) << text;
        EXPECT_NE(text.find("<   9600 "), std::string::npos) << text;

        // A callsign this run has not written before, so the read back proves the write.
        changed = w.callsign.text() == u"WIN32A" ? "WIN32B" : "WIN32A";
        w.callsign.set_text(platform::from_utf8(changed));
        ASSERT_TRUE(s.click(w.write_button).ok()) << platform::to_utf8(w.status_line.caption());
        EXPECT_NE(w.status_line.caption().find(u"Write successful !"), std::u16string::npos);
        EXPECT_FALSE(s.host.serial().is_open());
    }
    Session again(port);
    ASSERT_TRUE(again.click(again.program.window.read_button).ok());
    EXPECT_EQ(again.program.window.callsign.text(), platform::from_utf8(changed));
}

// The Win32Interrupt cases are run by the script only, which sends the program SIGINT at each
// cue: wine turns it into the console's Ctrl+C.

TEST(Win32Interrupt, ACtrlCEndsAWaitAtOnce) {
    Win32Host host;
    cue("@waiting");
    const std::uint32_t start = host.now_ms();
    host.process_events_until(start + 60000);
    EXPECT_TRUE(host.interrupted());
    // Far from the deadline: the Ctrl+C ended the wait, not the clock.
    EXPECT_LT(host.now_ms() - start, 30000u);
    // It ended that wait only: the next ones block again while the flag stands.
    const double cpu_before = cpu_seconds();
    wait_ms(host, 300);
    EXPECT_LT(cpu_seconds() - cpu_before, 0.1);
    EXPECT_TRUE(host.interrupted());
}

TEST(Win32Interrupt, ACtrlCDuringAWriteEndsItAsStopped) {
    REQUIRE_PORT("ORNIX_TEST_PORT", port);
    Session s(port);
    auto& w = s.program.window;
    ASSERT_TRUE(s.click(w.read_button).ok());

    bool cued = false;
    s.host.host.start_trace([&cued](std::string_view entry) {
        // The first record of the write on its way ("01=...").
        if (!cued && entry.find("|01=") != std::string_view::npos) {
            cued = true;
            cue("@writing");
        }
    });
    const std::uint32_t start = s.host.now_ms();
    const app::Outcome write = s.click(w.write_button);
    EXPECT_TRUE(cued);
    EXPECT_TRUE(s.host.host.interrupted());
    EXPECT_EQ(write.kind, app::Outcome::Kind::stopped)
        << platform::to_utf8(w.status_line.caption());
    EXPECT_FALSE(s.host.serial().is_open());
    // Well short of a whole write (over five seconds of pauses): it ended at the next step.
    EXPECT_LT(s.host.now_ms() - start, 5000u);
}

// Run alone: the script expects the program to end at the second cue's Ctrl+C with status 130
// and never to print "@still-running".
TEST(Win32Interrupt, ASecondCtrlCEndsTheProgram) {
    Win32Host host;
    cue("@first");
    host.process_events_until(host.now_ms() + 60000);
    ASSERT_TRUE(host.interrupted());
    cue("@second");
    host.process_events_until(host.now_ms() + 60000);
    cue("@still-running");
}

// Run by the script only, which stops the tracker behind the port at the cue.
TEST(Win32Loss, AVanishedDeviceClosesThePortAndSaysSo) {
    REQUIRE_PORT("ORNIX_TEST_LOST_PORT", port);
    Win32Host host;
    auto& serial = host.serial();
    std::vector<int> events;
    serial.on_comm = [&](int code) { events.push_back(code); };
    serial.set_device(port);
    serial.open();
    cue("@ready-for-loss");
    const std::uint32_t start = host.now_ms();
    while (serial.is_open() && host.now_ms() - start < 20000) {
        host.process_events_until(host.now_ms() + 1000);
    }
    EXPECT_EQ(events, std::vector<int>{kEventDeviceLost});
    EXPECT_FALSE(serial.is_open());
    try {
        serial.write("SETUP\r\n");
        FAIL() << "a write after the loss should fail";
    } catch (const platform::PortError& e) {
        EXPECT_EQ(std::string(e.what()), port + ": the device has gone away");
    }
    // Closed, it costs nothing to wait on.
    const double cpu_before = cpu_seconds();
    wait_ms(host, 500);
    EXPECT_LT(cpu_seconds() - cpu_before, 0.25);
}

}  // namespace
}  // namespace ornix::hosts
