#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/host.h"

namespace ornix::app {

// The running program: the window, the host it runs on and the settings folder. Every button
// handler is connected here, so the desktop program, the command-line tool and the tests all
// run the same logic.
class Program {
  public:
    Program(platform::Host& host, std::filesystem::path settings_folder);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MainWindow window;
    platform::Host& host;
    const std::filesystem::path settings_folder;
    // The port settings the last read stored this run. They win over the file, so a settings
    // folder that cannot be written never sends a read to another port.
    std::map<std::u16string, std::u16string, std::less<>> stored_port_settings;

    // The editor in the file form as last read, loaded or saved (files/file_actions.h).
    std::string clean_editor;
    // The ports in the port box's list, in its order.
    std::vector<platform::PortInfo> listed_ports;

    // The port settings file inside the settings folder.
    std::filesystem::path settings_file() const;

    // Window opening: the remembered port and the ports the system knows.
    void open_window();
    // Window closing by its frame: closes the port, sends nothing.
    void close_window();
    // "Exit": confirmation, "EXIT" twice to the tracker, and the program ends.
    void exit_clicked();
};

}  // namespace ornix::app
