#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/platform/host.h"

namespace ornix::app {
class Program;
}

// The serial port as the dialogues use it: configure-and-open at the tracker's two speeds,
// sending, the paced wait, and the receive event.
namespace ornix::app {

enum class Speed { baud4800, baud9600 };

// Returns once more than ms milliseconds have passed, running the window's events (serial
// receive, clicks) meanwhile, nested in the caller.
void wait_ms(Program& p, std::uint32_t ms);

// Stores the port and the fixed set a read uses (9600, 1, n, 8, no flow control, 2048-byte
// buffers) in the port settings file.
void store_port_settings(Program& p, std::u16string_view port);

// The port the dialogues open: the one a read stored, else the port settings file's, else the
// port box's text (empty: none chosen).
std::u16string port_name(Program& p);

// Configure from the port settings file without opening: device, speed, flow control, buffers.
void configure_port(Program& p, Speed speed);

// Configure from the port settings file and open at "4800,n,8,1" / "9600,n,8,1"; announces the
// port on the status line (a passing text over the last result), waits 200 ms and discards
// what arrived meanwhile. Throws
// base::PortError when the port cannot be opened.
void start_port(Program& p, Speed speed);

// As start_port, but a port that cannot be opened is reported on the status line (naming the
// port and the reason) and gives false.
bool start_or_report(Program& p, Speed speed);
std::u16string port_error_text(std::u16string_view port, const base::PortError& error);

// The device to open for a port name: "COMn" is /dev/ttyS(n-1) on POSIX; a path stays a path.
std::string device_for_port(std::u16string_view port);

// One write of a text in the code page. Throws base::PortError when the port is closed or
// refuses the write.
void send(Program& p, std::u16string_view text);

// How a port is offered: "description (path)", marked when the user may not open it.
std::u16string port_caption(const base::PortInfo& info);
// What is known of the device: description, manufacturer and serial number, "; " between.
std::string port_details(const base::PortInfo& info);
// Why a marked port cannot be opened, and the fix.
std::u16string no_access_hint(const base::PortInfo& info);

// The ports the system knows into the port box's list, without opening any; the box's text
// (the stored or typed port, listed or not) stays. Run at start-up and whenever the list is
// opened or a device comes or goes.
void list_ports(Program& p);

// Connects the port's receive event to the receive side, and tells on the status line when
// the device has gone away (the host closed the port under whatever was running).
void install_port_events(Program& p);

}  // namespace ornix::app
