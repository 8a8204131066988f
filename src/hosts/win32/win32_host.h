#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/platform/host.h"
#include "base/platform/serial_trace.h"
#include "hosts/win32/win32_serial_port.h"

// The host of the Windows console program: the tick-count clock, waits that block in one
// WaitForMultipleObjects on the serial port's pending read and on Ctrl+C, the COM port, and
// the port list from Plug and Play. Nothing of the protocol lives here.
namespace ornix::hosts {

// The exit status of a program that Ctrl+C ended, as on Linux: 128 + SIGINT.
inline constexpr int kInterruptedStatus = 130;

class Win32Host : public base::Host {
  public:
    // Catches Ctrl+C and Ctrl+Break in the console for as long as the host exists; one host
    // at a time.
    Win32Host();
    ~Win32Host() override;
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    // Milliseconds since the host was made, wrapping at 32 bits.
    std::uint32_t now_ms() override;
    // Blocks until the deadline, bytes from the port (kEventReceive), a lost device
    // (kEventDeviceLost) or a Ctrl+C; returns after the first of them. A deadline already
    // reached runs what is pending once.
    void process_events_until(std::uint32_t deadline_ms) override;

    Win32SerialPort& serial() override { return serial_; }
    // See list_com_ports: no port is opened.
    std::vector<base::PortInfo> list_ports() override;

    // No dialogs on a console: cancelled, and every question answered No. The command-line
    // tool answers them itself.
    base::FileDialogResult save_dialog(const base::FileDialogRequest& request) override;
    base::FileDialogResult open_dialog(const base::FileDialogRequest& request) override;
    void ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) override;

    // Ends the process at once with status 0: the port closed so its last bytes leave, stdout
    // and stderr flushed, no unwinding (the logic calls it from deep inside a click handler).
    [[noreturn]] void terminate() override;

    // Records what goes over the serial port from now on into sink (see SerialTrace).
    void start_trace(base::SerialTrace::Sink sink);

    // Ctrl+C or Ctrl+Break came since the host was made or the flag was cleared. The wait it
    // interrupts returns at once; the caller asks the running exchange to stop. A second one
    // while the flag stands ends the program at once with kInterruptedStatus.
    bool interrupted() const;
    void clear_interrupt();

  private:
    ULONGLONG start_ms_;
    // Made before the port, so it outlives the port's last write.
    std::unique_ptr<base::SerialTrace> trace_;
    Win32SerialPort serial_;
};

}  // namespace ornix::hosts
