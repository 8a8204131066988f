#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace ornix::app {
class Program;
}

// The serial port as the dialogues use it: configure-and-open at the tracker's two speeds,
// sending, the paced wait, and the receive event.
namespace ornix::link {

enum class Speed { baud4800, baud9600 };

// Returns once more than ms milliseconds have passed, running the window's events (serial
// receive, clicks) meanwhile, nested in the caller.
void WaitMilliseconds(app::Program& p, std::uint32_t ms);

// Stores the port and the fixed set a read uses (9600, 1, n, 8, no flow control, 2048-byte
// buffers) in the port settings file.
void store_port_settings(app::Program& p, std::u16string_view port);

// The port the dialogues open: the one a read stored, else the port settings file's, else the
// port box's text (empty: none chosen).
std::u16string port_name(app::Program& p);

// Configure from the port settings file without opening: device, speed, flow control, buffers.
void configure_port(app::Program& p, Speed speed);

// Configure from the port settings file and open at "4800,n,8,1" / "9600,n,8,1"; announces the
// port on the status line, waits 200 ms and discards what arrived meanwhile. Throws
// platform::PortError when the port cannot be opened.
void START4800(app::Program& p);
void START(app::Program& p);
void start_port(app::Program& p, Speed speed);

// As start_port, but a port that cannot be opened is reported on the status line (naming the
// port and the reason) and gives false.
bool start_or_report(app::Program& p, Speed speed);
std::u16string port_error_text(std::u16string_view port, const platform::PortError& error);

// The device to open for a port name: "COMn" is /dev/ttyS(n-1) on POSIX; a path stays a path.
std::string device_for_port(std::u16string_view port);

// One write of a text in the code page. Throws platform::PortError when the port is closed or
// refuses the write.
void send(app::Program& p, std::u16string_view text);

// Start-up: the ports that can be opened, into the port box's list.
void list_ports(app::Program& p);

// Connects the port's receive event to the receive side, and tells on the status line when
// the device has gone away (the host closed the port under whatever was running).
void install(app::Program& p);

}  // namespace ornix::link
