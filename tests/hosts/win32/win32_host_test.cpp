// The Windows console host on a COM port that is the Linux build's virtual tracker, under
// wine: tests/hosts/win32/wine_e2e.sh maps the ports and runs this program. The port names
// come from the environment:
//   ORNIX_TEST_PORT       a virtual tracker (ornixcfg simulate) for the whole run
//   ORNIX_TEST_LOST_PORT  a virtual tracker the script stops once this program prints
//                         "@ready-for-loss"
// The Ctrl+C cases print a cue when they wait; the script then interrupts the program as a
// user at the console would (SIGINT, which wine turns into a console Ctrl+C). The dialogues on
// this host are tested through ornixcfg.exe, by the same script.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/program/program.h"
#include "base/platform/text.h"
#include "hosts/win32/win32_host.h"
#include "hosts/win32/win32_text.h"
#include "support/temp_folder.h"

namespace ornix::hosts {
namespace {

using base::kEventDeviceLost;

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
void wait_ms(base::Host& host, std::uint32_t ms) {
    const std::uint32_t start = host.now_ms();
    while (host.now_ms() - start <= ms) host.process_events_until(start + ms + 1);
}

// What Explorer shows of ornixcfg.exe, which the build puts beside this program: its icon,
// and its version on the Properties page.
TEST(Win32Program, OrnixcfgCarriesTheIconAndTheProjectVersion) {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    ASSERT_FALSE(path.empty());
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"ornixcfg.exe";
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_NE(size, 0u) << narrow(path);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    const auto string_value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length))
            return std::string();
        return narrow(text);
    };
    EXPECT_EQ(string_value(L"ProductVersion"), ORNIX_VERSION);
    EXPECT_EQ(string_value(L"OriginalFilename"), "ornixcfg.exe");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(numbers, ORNIX_VERSION);

    const HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    // Type 14, RT_GROUP_ICON: the icon's list of sizes.
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr);
    FreeLibrary(program);
}

TEST(Win32Ports, TheMappedPortIsListedAndAPickPutsItsNameInTheBox) {
    REQUIRE_PORT("ORNIX_TEST_PORT", port);
    test::TempFolder folder;
    Win32Host host;
    const auto ports = host.list_ports();
    ASSERT_TRUE(std::any_of(ports.begin(), ports.end(),
                            [&](const base::PortInfo& p) {
                                return p.name == port && p.device == port && p.accessible;
                            }))
        << "not listed: " << port;

    app::Program program(host, folder.path());
    program.open_window();
    auto& box = program.window.com_port;
    // No description under wine: the caption is the name.
    box.pick(base::from_utf8(port));
    EXPECT_EQ(box.text(), base::from_utf8(port));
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
    } catch (const base::PortError& e) {
        EXPECT_STREQ(e.what(), "COM7: no such device");
    }
    try {
        serial.write("x");
        FAIL() << "a write on a closed port should fail";
    } catch (const base::PortError& e) {
        EXPECT_STREQ(e.what(), "COM7: the port is not open");
    }
    EXPECT_THROW(serial.set_settings("9600,n,8"), base::PortError);
    EXPECT_EQ(serial.settings(), "9600,n,8,1");

    serial.set_device(port);
    serial.open();
    EXPECT_THROW(serial.open(), base::PortError);
    EXPECT_THROW(serial.set_device("COM1"), base::PortError);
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
    } catch (const base::PortError& e) {
        EXPECT_EQ(std::string(e.what()), port + ": the device has gone away");
    }
    // Closed, it costs nothing to wait on.
    const double cpu_before = cpu_seconds();
    wait_ms(host, 500);
    EXPECT_LT(cpu_seconds() - cpu_before, 0.25);
}

}  // namespace
}  // namespace ornix::hosts
