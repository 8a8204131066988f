#include "hosts/win32/win32_host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "hosts/win32/win32_ports.h"
#include "hosts/win32/win32_text.h"

namespace ornix::hosts {

namespace {

// The console runs its control handlers on a thread of their own: the flag and the event are
// all they touch.
std::atomic<bool> interrupt_flag{false};

HANDLE interrupt_event() {
    // Auto-reset: it ends one wait, and the waits after it block again while the exchange
    // winds down.
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

BOOL WINAPI on_console_control(DWORD type) {
    // Closing the console, logging off and shutting down end the program the usual way.
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    if (interrupt_flag.exchange(true)) {
        // A second one ends the program at once, as a second SIGINT does on Linux, and with
        // the status a shell reports for that (128 + SIGINT). The console's own handling
        // would exit with 0 under wine.
        TerminateProcess(GetCurrentProcess(), kInterruptedStatus);
    }
    SetEvent(interrupt_event());
    return TRUE;
}

}  // namespace

Win32Host::Win32Host() : start_ms_(GetTickCount64()) {
    interrupt_event();  // made before any handler can run
    clear_interrupt();
    SetConsoleCtrlHandler(on_console_control, TRUE);
}

Win32Host::~Win32Host() {
    SetConsoleCtrlHandler(on_console_control, FALSE);
}

std::uint32_t Win32Host::now_ms() {
    return static_cast<std::uint32_t>(GetTickCount64() - start_ms_);
}

void Win32Host::process_events_until(std::uint32_t deadline_ms) {
    for (;;) {
        const auto left = static_cast<std::int32_t>(deadline_ms - now_ms());
        const HANDLE handles[] = {interrupt_event(), serial_.read_event()};
        const DWORD count = handles[1] ? 2 : 1;
        const DWORD woke =
            WaitForMultipleObjects(count, handles, FALSE, left > 0 ? static_cast<DWORD>(left) : 0);
        if (woke == WAIT_OBJECT_0) return;
        if (woke == WAIT_OBJECT_0 + 1) {
            if (serial_.complete_read()) return;
            continue;  // a read that ended without bytes; the next one is pending
        }
        if (woke == WAIT_FAILED) {
            throw std::runtime_error("waiting failed: " + system_error_text(GetLastError()));
        }
        // Timed out. The tick count may lag the wait's own timer by a tick: then the rest is
        // waited for as well.
        if (left <= 0) return;
    }
}

std::vector<base::PortInfo> Win32Host::list_ports() {
    return list_com_ports();
}

base::FileDialogResult Win32Host::save_dialog(const base::FileDialogRequest&) {
    return std::nullopt;
}

base::FileDialogResult Win32Host::open_dialog(const base::FileDialogRequest&) {
    return std::nullopt;
}

void Win32Host::ask_yes_no(const std::u16string&, std::function<void(bool)> answered) {
    answered(false);
}

void Win32Host::terminate() {
    serial_.close();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

void Win32Host::start_trace(base::SerialTrace::Sink sink) {
    trace_ = std::make_unique<base::SerialTrace>([this] { return now_ms(); }, std::move(sink));
    serial_.set_trace(trace_.get());
}

bool Win32Host::interrupted() const {
    return interrupt_flag.load();
}

void Win32Host::clear_interrupt() {
    interrupt_flag.store(false);
    ResetEvent(interrupt_event());
}

}  // namespace ornix::hosts
