#include "hosts/win32/win32_serial_port.h"

#include <algorithm>
#include <utility>

#include "hosts/win32/win32_text.h"

namespace ornix::hosts {

namespace {

BYTE dcb_parity(base::Parity parity) {
    switch (parity) {
        case base::Parity::Even:
            return EVENPARITY;
        case base::Parity::Odd:
            return ODDPARITY;
        case base::Parity::Mark:
            return MARKPARITY;
        case base::Parity::Space:
            return SPACEPARITY;
        case base::Parity::None:
            break;
    }
    return NOPARITY;
}

BYTE dcb_stop_bits(base::StopBits stop_bits) {
    switch (stop_bits) {
        case base::StopBits::OneAndHalf:
            return ONE5STOPBITS;
        case base::StopBits::Two:
            return TWOSTOPBITS;
        case base::StopBits::One:
            break;
    }
    return ONESTOPBIT;
}

// The reasons the other hosts give in the same words; the rest as the system words them.
std::string open_failure_reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "no such device";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            // A COM port opens for one program at a time.
            return "in use by another program";
        default:
            return system_error_text(error);
    }
}

HANDLE make_event() {
    // Manual reset, as overlapped I/O wants: ReadFile and WriteFile reset it as they start.
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

}  // namespace

Win32SerialPort::Win32SerialPort() : read_done_(make_event()), write_done_(make_event()) {}

Win32SerialPort::~Win32SerialPort() {
    close();
    CloseHandle(read_done_);
    CloseHandle(write_done_);
}

void Win32SerialPort::set_device(const std::string& device) {
    if (is_open()) {
        throw base::PortError(device_ + ": the device of an open port cannot change");
    }
    device_ = device;
}

void Win32SerialPort::set_settings(const std::string& settings) {
    settings_ = base::parse_serial_settings(settings);
    settings_text_ = settings;
    if (is_open()) apply_state();
}

void Win32SerialPort::set_handshaking(int mode) {
    handshaking_ = mode;
    if (is_open()) apply_state();
}

void Win32SerialPort::set_buffer_sizes(int in_size, int out_size) {
    // Taken at the next open.
    in_size_ = static_cast<DWORD>(std::max(in_size, 1));
    out_size_ = static_cast<DWORD>(std::max(out_size, 1));
}

void Win32SerialPort::fail(const std::string& what, DWORD error) const {
    throw base::PortError(device_ + ": " + what + ": " + system_error_text(error));
}

void Win32SerialPort::apply_state() {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle_, &dcb)) fail("cannot read the port's state", GetLastError());
    const bool rts_cts = handshaking_ == 2 || handshaking_ == 3;
    const bool xon_xoff = handshaking_ == 1;
    dcb.BaudRate = static_cast<DWORD>(settings_.baud);
    dcb.ByteSize = static_cast<BYTE>(settings_.data_bits);
    dcb.Parity = dcb_parity(settings_.parity);
    dcb.StopBits = dcb_stop_bits(settings_.stop_bits);
    dcb.fBinary = TRUE;
    dcb.fParity = settings_.parity != base::Parity::None;
    // DTR and RTS raised while the port is open, as opening a terminal does on Linux; RTS
    // follows the receive queue instead under RTS/CTS handshaking.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = rts_cts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutxCtsFlow = rts_cts;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = xon_xoff;
    dcb.fInX = xon_xoff;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.XonLim = static_cast<WORD>(std::min<DWORD>(in_size_ / 4, 0xFFFF));
    dcb.XoffLim = dcb.XonLim;
    // Every byte reaches the logic as it came: no error replacement, no NUL stripping, and an
    // error on the line does not stop the port until it is cleared.
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle_, &dcb)) {
        fail("the port refuses the settings " + settings_text_, GetLastError());
    }

    // Reads: wait for the first byte however long it takes, then end once the line has been
    // quiet for a few milliseconds, so a reply arrives in one chunk or a few. (Interval and
    // multiplier MAXDWORD with a constant, which returns what has arrived or else waits for
    // one byte, never completes under wine.) Writes: time out when the device holds them up
    // far longer than the line needs (10 bits a byte), as a handshake line that never clears
    // would.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 5;
    timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(std::max(1, 20000 / settings_.baud));
    timeouts.WriteTotalTimeoutConstant = 2000;
    if (!SetCommTimeouts(handle_, &timeouts)) {
        fail("cannot set the port's timeouts", GetLastError());
    }
}

void Win32SerialPort::open() {
    if (is_open()) throw base::PortError(device_ + ": already open");
    // The \\.\ form reaches every port; the plain name reaches COM1 to COM9 only.
    const HANDLE handle =
        CreateFileW(wide("\\\\.\\" + device_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw base::PortError(device_ + ": " + open_failure_reason(GetLastError()));
    }
    handle_ = handle;
    lost_ = false;
    try {
        // A recommendation the driver may turn down; the port works with its own sizes then.
        SetupComm(handle_, in_size_, out_size_);
        apply_state();
        PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
        received_.clear();
        start_read();
    } catch (...) {
        close_handle();
        throw;
    }
}

void Win32SerialPort::close() {
    if (!is_open()) return;
    // Writes return once the driver has the bytes; this lets them leave it before the close.
    FlushFileBuffers(handle_);
    close_handle();
}

void Win32SerialPort::close_handle() {
    if (read_state_ == ReadState::outstanding) {
        CancelIoEx(handle_, &read_);
        DWORD ignored = 0;
        // The read owns its buffer until it has ended.
        GetOverlappedResult(handle_, &read_, &ignored, TRUE);
    }
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    read_state_ = ReadState::none;
    received_.clear();
}

void Win32SerialPort::write(std::string_view bytes) {
    if (!is_open()) {
        // A dialogue that writes on after a loss learns why the port closed.
        throw base::PortError(device_ +
                              (lost_ ? ": the device has gone away" : ": the port is not open"));
    }
    OVERLAPPED write{};
    write.hEvent = write_done_;
    const auto size = static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle_, bytes.data(), size, nullptr, &write) &&
        GetLastError() != ERROR_IO_PENDING) {
        fail("cannot write", GetLastError());
    }
    DWORD written = 0;
    if (!GetOverlappedResult(handle_, &write, &written, TRUE)) {
        fail("cannot write", GetLastError());
    }
    if (written != size) {
        // Nothing is left behind to hold up the close.
        PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
        throw base::PortError(device_ + ": the device does not take the bytes (timed out)");
    }
    if (trace_) trace_->record(base::TraceDirection::ToDevice, settings_.baud, bytes);
}

void Win32SerialPort::start_read() {
    read_ = {};
    read_.hEvent = read_done_;
    if (ReadFile(handle_, read_buffer_, sizeof read_buffer_, nullptr, &read_) ||
        GetLastError() == ERROR_IO_PENDING) {
        read_state_ = ReadState::outstanding;
        return;
    }
    // Reported by the host's next wait, as a failure that completes later is.
    read_state_ = ReadState::failed;
    SetEvent(read_done_);
}

Win32SerialPort::ReadResult Win32SerialPort::finish_read() {
    if (read_state_ == ReadState::failed) return ReadResult::failed;
    DWORD size = 0;
    if (!GetOverlappedResult(handle_, &read_, &size, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) return ReadResult::pending;
        read_state_ = ReadState::failed;
        return ReadResult::failed;
    }
    read_state_ = ReadState::none;
    received_.append(read_buffer_, size);
    // Under these timeouts a read ends with bytes; one that a driver ends empty is started
    // again.
    return size > 0 ? ReadResult::bytes : ReadResult::empty;
}

Win32SerialPort::Collected Win32SerialPort::collect() {
    Collected collected = Collected::nothing;
    for (;;) {
        const ReadResult result = finish_read();
        if (result == ReadResult::failed) return Collected::failed;
        if (result == ReadResult::pending) return collected;
        start_read();
        if (result == ReadResult::empty) return collected;
        collected = Collected::bytes;
    }
}

bool Win32SerialPort::complete_read() {
    switch (collect()) {
        case Collected::failed:
            // The device has gone away (unplugged, its driver stopped): the pending read ends
            // with an error, and so would every read after it.
            close_handle();
            lost_ = true;
            if (on_comm) on_comm(base::kEventDeviceLost);
            return true;
        case Collected::bytes:
            if (on_comm) on_comm(base::kEventReceive);
            return true;
        case Collected::nothing:
            break;
    }
    return false;
}

std::string Win32SerialPort::read_all() {
    if (!is_open()) return {};
    collect();
    std::string bytes = std::exchange(received_, {});
    if (trace_) trace_->record(base::TraceDirection::FromDevice, settings_.baud, bytes);
    return bytes;
}

void Win32SerialPort::discard_input() {
    if (!is_open()) return;
    collect();
    PurgeComm(handle_, PURGE_RXCLEAR);
    received_.clear();
}

}  // namespace ornix::hosts
