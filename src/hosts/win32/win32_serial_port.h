#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/platform/host.h"
#include "base/platform/serial_settings.h"
#include "base/platform/serial_trace.h"

namespace ornix::hosts {

// The serial port on the Windows communications API. One overlapped read is kept pending
// while the port is open: it completes once bytes have arrived and the line has been quiet
// for a moment, and its event is what the host waits on, so nothing polls the port.
class Win32SerialPort : public base::SerialPort {
  public:
    Win32SerialPort();
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // "COMn" (opened as \\.\COMn, which also reaches COM10 and above).
    void set_device(const std::string& device) override;
    std::string device() const override { return device_; }
    void set_settings(const std::string& settings) override;
    std::string settings() const override { return settings_text_; }
    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 RTS/CTS and XON/XOFF (only RTS/CTS is kept, as on the
    // other hosts).
    void set_handshaking(int mode) override;
    // The driver's queue sizes, taken at the next open: a request the driver may round or
    // ignore.
    void set_buffer_sizes(int in_size, int out_size) override;

    // Throws PortError naming the device and the reason.
    void open() override;
    // Lets what was written leave the driver first.
    void close() override;
    bool is_open() const override { return handle_ != INVALID_HANDLE_VALUE; }
    // Returns once the driver has taken every byte.
    void write(std::string_view bytes) override;
    std::string read_all() override;
    void discard_input() override;

    // Every chunk written and delivered goes to trace; none while null (the default).
    void set_trace(base::SerialTrace* trace) { trace_ = trace; }

    // For the host's wait: signalled when the pending read has completed; null while closed.
    HANDLE read_event() const { return is_open() ? read_done_ : nullptr; }
    // What the host does once read_event is signalled: bytes kept for read_all and
    // kEventReceive raised, or, after a read error, the port closed and kEventDeviceLost
    // raised. The next read is started either way. True when an event was raised.
    bool complete_read();

  private:
    enum class ReadResult { pending, bytes, empty, failed };
    enum class Collected { nothing, bytes, failed };

    void apply_state();
    void start_read();
    // The outcome of the outstanding read; its bytes go to received_.
    ReadResult finish_read();
    // Every read already completed into received_, the next one started; a failed read stays
    // failed (and its event signalled) for the host's wait to report.
    Collected collect();
    void close_handle();
    [[noreturn]] void fail(const std::string& what, DWORD error) const;

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE read_done_;
    HANDLE write_done_;
    // While the port is open a read is outstanding, unless one has failed.
    enum class ReadState { none, outstanding, failed };
    OVERLAPPED read_{};
    ReadState read_state_ = ReadState::none;
    char read_buffer_[4096];
    std::string received_;

    std::string device_;
    std::string settings_text_ = "9600,n,8,1";
    base::SerialSettings settings_;
    int handshaking_ = 0;
    DWORD in_size_ = 2048;
    DWORD out_size_ = 2048;
    bool lost_ = false;  // closed because the device went away, not reopened since
    base::SerialTrace* trace_ = nullptr;
};

}  // namespace ornix::hosts
