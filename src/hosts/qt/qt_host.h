#pragma once

#include <QElapsedTimer>
#include <QSerialPort>

#include <memory>

#include "base/platform/host.h"
#include "base/platform/serial_settings.h"
#include "base/platform/serial_trace.h"

// The host of the desktop program and the command-line tool, on QtCore and QtSerialPort: a
// steady millisecond clock, waits that block in a nested event loop, and the serial port.
// Construct it after the QCoreApplication (or QApplication).
namespace ornix::hosts {

class QtSerialPortAdapter : public base::SerialPort {
  public:
    QtSerialPortAdapter();

    void set_device(const std::string& device) override;
    std::string device() const override { return device_; }
    void set_settings(const std::string& settings) override;
    std::string settings() const override { return settings_text_; }
    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 RTS/CTS and XON/XOFF (only RTS/CTS is kept: the port
    // does one kind at a time).
    void set_handshaking(int mode) override;
    // Kept for reading back only: the port's input grows as needed (a cap would stop
    // reception rather than drop bytes), and writes are handed to the system at once.
    void set_buffer_sizes(int in_size, int out_size) override;

    // Throws PortError naming the device and the reason; on Linux a permission problem tells
    // how to get access (the dialout group).
    void open() override;
    // Hands what is still unwritten to the device first.
    void close() override;
    bool is_open() const override { return port_.isOpen(); }
    void write(std::string_view bytes) override;
    std::string read_all() override;
    void discard_input() override;

    // Every chunk written and delivered goes to trace; none while null (the default).
    void set_trace(base::SerialTrace* trace) { trace_ = trace; }

  private:
    void apply_settings();
    void on_error(QSerialPort::SerialPortError error);
    std::string open_failure_reason() const;

    QSerialPort port_;
    std::string device_;
    std::string settings_text_ = "9600,n,8,1";
    base::SerialSettings settings_;
    int handshaking_ = 0;
    bool loss_pending_ = false;
    bool lost_ = false;  // closed because the device went away, not reopened since
    base::SerialTrace* trace_ = nullptr;
};

class QtHost : public base::Host {
  public:
    QtHost();

    // Milliseconds since the host was made, wrapping at 32 bits.
    std::uint32_t now_ms() override;
    // Blocks in a nested event loop until the deadline; receive events, timers and clicks run
    // inside it. A deadline already reached runs the pending events once.
    void process_events_until(std::uint32_t deadline_ms) override;

    QtSerialPortAdapter& serial() override { return serial_; }
    // The serial devices the system knows, by device path on POSIX and "COMn" on Windows, in
    // natural order (ttyUSB2 before ttyUSB10), with what the system tells of each and whether
    // the user may open it. Pseudo-terminals are never among them.
    std::vector<base::PortInfo> list_ports() override;

    // No dialogs here: cancelled, and every question answered No. The desktop program and the
    // command-line tool override these.
    base::FileDialogResult save_dialog(const base::FileDialogRequest& request) override;
    base::FileDialogResult open_dialog(const base::FileDialogRequest& request) override;
    void ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) override;

    // Ends the process at once with status 0, from wherever the logic calls it (deep inside a
    // click handler): closes the port so its last bytes reach the device, flushes stdout and
    // stderr, then leaves without unwinding or running destructors (std::_Exit), since the
    // event loops and windows still on the stack cannot be torn down from here.
    [[noreturn]] void terminate() override;

    // Records what goes over the serial port from now on into sink (see SerialTrace).
    void start_trace(base::SerialTrace::Sink sink);

  private:
    QElapsedTimer clock_;
    // Made before the port, so it outlives the port's last write.
    std::unique_ptr<base::SerialTrace> trace_;
    QtSerialPortAdapter serial_;
};

}  // namespace ornix::hosts
