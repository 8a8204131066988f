#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/platform/host.h"
#include "base/platform/serial_trace.h"

// What the command-line tool takes from the system it runs on. The build compiles one file
// that gives it: console_qt.cpp (the Qt host, POSIX signals) or console_win32.cpp (the Win32
// host, the console's Ctrl+C). That file also holds the program's entry point, which hands
// the command line to run() below in UTF-8.
namespace ornix::programs {

// The host the dialogues run on, with the console's stop request beside it. One at a time.
class Console {
  public:
    virtual ~Console() = default;

    virtual base::Host& host() = 0;
    // Records what goes over the serial port from now on into sink.
    virtual void start_trace(base::SerialTrace::Sink sink) = 0;
    // The signal that asked the program to stop since the console was made (SIGINT, SIGTERM;
    // Ctrl+C and Ctrl+Break are SIGINT), else 0. The wait it came in returns at once; a
    // second one ends the program at once with status 128 + the signal.
    virtual int stop_signal() const = 0;
};

std::unique_ptr<Console> open_console();

// The serial ports the system lists now (base::Host::list_ports), without a console: outside
// a dialogue Ctrl+C ends the program as usual.
std::vector<base::PortInfo> serial_ports();

// What help and --version say that depends on the system.
struct SystemTexts {
    std::string version;          // the host's own version, after the program's
    std::string settings_folder;  // where VURComm.ini is when nothing else is chosen
    std::string port_names;       // the help's lines on what PORT is
    std::string port_access;      // and on a port the user may not open
};
SystemTexts system_texts();

// Standard error is a terminal that shows the progress line: it goes back to the start of
// the line with "\r" and clears it with "\x1b[K".
bool progress_line_shown();

// The program: the command line parsed and its command run; returns the exit status.
int run(int argc, char** argv);

}  // namespace ornix::programs
