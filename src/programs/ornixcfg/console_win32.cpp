// ornixcfg on the Windows console host: the entry point, which takes the command line in
// UTF-16 (so any file name reaches the program), the Win32 host, Ctrl+C and Ctrl+Break.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <string>
#include <vector>

#include "hosts/win32/win32_host.h"
#include "hosts/win32/win32_ports.h"
#include "hosts/win32/win32_text.h"
#include "programs/ornixcfg/console.h"

namespace ornix::programs {

namespace {

class Win32Console final : public Console {
  public:
    base::Host& host() override { return host_; }
    void start_trace(base::SerialTrace::Sink sink) override { host_.start_trace(std::move(sink)); }
    // Ctrl+C and Ctrl+Break stop the program as SIGINT does on Linux, in the same words.
    int stop_signal() const override { return host_.interrupted() ? SIGINT : 0; }

  private:
    hosts::Win32Host host_;
};

}  // namespace

std::unique_ptr<Console> open_console() {
    return std::make_unique<Win32Console>();
}

std::vector<base::PortInfo> serial_ports() {
    return hosts::list_com_ports();
}

SystemTexts system_texts() {
    return {
        .version = "Windows console",
        .settings_folder = "%ORNIX_SETTINGS_DIR%, else %APPDATA%\\ornix-config",
        .port_names = "PORT is a port name: COM1, COM2, ... ('ornixcfg ports' lists them).\n",
        // A COM port has no permissions to fix: one in use says so when it fails to open.
        .port_access = "",
    };
}

bool progress_line_shown() {
    // A console, not a file or a pipe, and one that takes the escape sequence (Windows 10 and
    // later, once asked to).
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(error, &mode)) return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace ornix::programs

int wmain(int argc, wchar_t** wide_argv) {
    // The rest of the program reads the command line in UTF-8, as on Linux.
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(ornix::hosts::narrow(wide_argv[i]));
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Files written to standard output keep their bytes: no LF widened to CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    // The texts are UTF-8: the console shows them so while the program runs.
    const UINT code_page = GetConsoleOutputCP();
    if (code_page != 0) SetConsoleOutputCP(CP_UTF8);
    const int status = ornix::programs::run(argc, argv.data());
    if (code_page != 0) SetConsoleOutputCP(code_page);
    return status;
}
