#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the window logic asks of the machine it runs on. The desktop program and the
// command-line tool run on the Qt host, the Windows console program on the Win32 host; the
// tests run on a virtual host whose clock jumps from one scheduled event to the next.
namespace ornix::base {

// A port that cannot be opened or written; what() names the port and the reason.
class PortError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Receive-event codes of the serial port: only data-received is handled by the logic.
inline constexpr int kEventReceive = 2;
inline constexpr int kEventBreak = 1001;
inline constexpr int kEventDeviceLost = 1010;

struct PortInfo {
    std::string name;              // what the user sees and types: "COM3" or "/dev/ttyUSB0"
    std::string device;            // what is opened
    std::string description = {};  // what the system calls the device, may be empty
    std::string manufacturer = {};
    std::string serial_number = {};
    bool accessible = true;  // the user may open it (on POSIX: read and write permission)
};

// The order ports are offered in: "ttyUSB2" before "ttyUSB10", "COM2" before "COM10" (a
// trailing number compares as a number).
inline bool port_name_less(const PortInfo& a, const PortInfo& b) {
    const auto split = [](std::string_view name) {
        const auto digits = name.find_last_not_of("0123456789") + 1;
        return std::pair{name.substr(0, digits), name.substr(digits)};
    };
    const auto [prefix_a, number_a] = split(a.name);
    const auto [prefix_b, number_b] = split(b.name);
    if (prefix_a != prefix_b) return prefix_a < prefix_b;
    if (number_a.size() != number_b.size()) return number_a.size() < number_b.size();
    return number_a < number_b;
}

// The serial port, shaped after the communications control the window logic was written
// for: configure while closed, open, write texts or bytes, read what is waiting, and a
// receive event that runs only while the host processes events.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Device to open (a path on POSIX, "COMn" on Windows); refused while open.
    virtual void set_device(const std::string& device) = 0;
    virtual std::string device() const = 0;
    // Baud rate, parity letter, data bits, stop bits, as in "9600,n,8,1".
    virtual void set_settings(const std::string& settings) = 0;
    virtual std::string settings() const = 0;
    virtual void set_handshaking(int mode) = 0;
    virtual void set_buffer_sizes(int in_size, int out_size) = 0;

    virtual void open() = 0;  // throws PortError
    virtual void close() = 0;
    virtual bool is_open() const = 0;

    // One write; throws PortError when closed or when the device refuses it.
    virtual void write(std::string_view bytes) = 0;
    // Everything waiting, emptied.
    virtual std::string read_all() = 0;
    virtual void discard_input() = 0;

    // Raised from inside event processing: kEventReceive when bytes are waiting, other codes
    // for line events. A vanished device closes the port before kEventDeviceLost is raised.
    std::function<void(int event_code)> on_comm;
};

struct FileDialogRequest {
    std::u16string title;
    std::u16string filter;  // "description|pattern"
    // Empty: the host's choice, the user's documents folder.
    std::filesystem::path initial_folder;
    std::u16string initial_name;
    bool overwrite_prompt = false;
    // Added to a name typed without extension ("ini", no dot) before the overwrite prompt
    // looks at it; empty adds nothing.
    std::u16string default_suffix = {};
};

// Holds the chosen path, or nothing when cancelled.
using FileDialogResult = std::optional<std::filesystem::path>;

class Host {
  public:
    virtual ~Host() = default;

    // Millisecond clock, 32 bits, wrapping.
    virtual std::uint32_t now_ms() = 0;
    // Runs pending events (serial receive, clicks, timers) and returns once the clock has
    // reached deadline_ms or an event ran. Never spins the processor.
    virtual void process_events_until(std::uint32_t deadline_ms) = 0;

    virtual SerialPort& serial() = 0;
    // The serial devices present, in the order to offer them. None is opened to find them:
    // opening toggles DTR and RTS, which key transmitters and reset boards on other ports.
    virtual std::vector<PortInfo> list_ports() = 0;

    virtual FileDialogResult save_dialog(const FileDialogRequest& request) = 0;
    virtual FileDialogResult open_dialog(const FileDialogRequest& request) = 0;
    // Yes/No question with the question icon, No the default. It holds up nothing: the
    // caller goes on at once and events (a running exchange's replies and timers) keep
    // running while it is open; `answered` runs later from event processing, with true on
    // Yes. A host that cannot ask answers No, and may do so at once, inside this call.
    virtual void ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) = 0;

    // Ends the program at once (Exit answered Yes).
    [[noreturn]] virtual void terminate() = 0;
};

}  // namespace ornix::base
