#include "app/program.h"

#include "files/file_actions.h"
#include "gprs/gprs_page.h"
#include "link/port_settings.h"
#include "link/serial_control.h"
#include "platform/text.h"
#include "programming/dialogues.h"

namespace ornix::app {

Program::Program(platform::Host& host, std::filesystem::path settings_folder)
    : host(host), settings_folder(std::move(settings_folder)) {
    link::install(*this);
    programming::install(*this);
    files::install(*this);
    gprs::install(*this);
    window.Command3.on_click.connect([this] { exit_clicked(); });
    files::mark_editor_clean(*this);
}

std::filesystem::path Program::settings_file() const {
    return link::settings_file(settings_folder);
}

void Program::open_window() {
    window.CmbCommPort.set_text(
        link::ReadINI(link::kPortSettingsSection, link::kKeyPortNo, settings_file()));
    link::list_ports(*this);
    // A write before any read goes to the remembered port.
    link::configure_port(*this, link::Speed::baud9600);
}

void Program::close_window() {
    if (host.serial().is_open()) host.serial().close();
}

void Program::exit_clicked() {
    auto& port = host.serial();
    // An open port (the GPRS page holds it, or a read runs) is used as it is.
    if (!port.is_open()) link::start_or_report(*this, link::Speed::baud9600);
    bool yes = host.ask_yes_no(u"Are you EXIT) ?");
    if (!yes) {
        port.close();
        return;
    }
    try {
        if (!port.is_open()) port.open();
        link::WaitMilliseconds(*this, 200);
        link::send(*this, u"EXIT");
        link::WaitMilliseconds(*this, 200);
        link::send(*this, u"EXIT");
    } catch (const platform::PortError&) {
        // Leaving is what the user asked for; the tracker simply stays in setup.
    }
    port.close();
    host.terminate();
}

}  // namespace ornix::app
