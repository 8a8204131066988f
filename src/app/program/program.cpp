#include "app/program/program.h"

#include <utility>

#include "app/dialogues/dialogues.h"
#include "app/dialogues/gprs_page.h"
#include "app/files/file_actions.h"
#include "app/link/serial_control.h"
#include "base/platform/text.h"
#include "domain/settings/port_settings.h"

namespace ornix::app {

Program::Program(base::Host& host, std::filesystem::path settings_folder)
    : host(host), settings_folder(std::move(settings_folder)) {
    install_port_events(*this);
    install_dialogues(*this);
    install_file_actions(*this);
    install_gprs_page(*this);
    // Once the GPRS page is left its port is closed: the announcement of its opening no
    // longer stands, and the result before it comes back.
    window.tabs.on_page_change.connect([this](int) {
        if (!exchange_running_ && !this->host.serial().is_open()) window.withdraw_passing();
    });
    window.exit_button.on_click.connect([this] { exit_clicked(); });
    mark_editor_clean(*this);
}

std::filesystem::path Program::settings_file() const {
    return domain::settings_file(settings_folder);
}

void Program::open_window(bool list_ports) {
    window.com_port.set_text(
        domain::read_ini(domain::kPortSettingsSection, domain::kKeyPortNo, settings_file()));
    if (list_ports) app::list_ports(*this);
    // A write before any read goes to the remembered port.
    configure_port(*this, Speed::baud9600);
}

bool Program::close_window() {
    if (exchange_running_) {
        pending_ = Pending::close;
        request_stop();
        return false;
    }
    keep_edits(*this);
    if (host.serial().is_open()) host.serial().close();
    return true;
}

void Program::exit_clicked() {
    // A second click while the question is open asks nothing more.
    if (exit_question_open_) return;
    const bool during_exchange = exchange_running_;
    // A running exchange keeps the port as it is; an open port (the GPRS page holds it) is
    // used as it is.
    if (!during_exchange && !host.serial().is_open()) start_or_report(*this, Speed::baud9600);
    const bool warned = during_exchange && !stopping_leaves.empty();
    if (warned) window.show_passing(window.status_line.caption() + u"\r\n" + stopping_leaves);
    exit_question_open_ = true;
    host.ask_yes_no(std::u16string(kExitQuestion), [this, during_exchange, warned](bool yes) {
        exit_question_open_ = false;
        exit_answered(yes, during_exchange, warned);
    });
}

void Program::exit_answered(bool yes, bool asked_during_exchange, bool warned) {
    if (!yes) {
        if (warned) window.withdraw_passing();
        // The port the question opened; one an exchange holds stays.
        if (!asked_during_exchange && !exchange_running_) host.serial().close();
        return;
    }
    if (exchange_running_) {
        // The exchange keeps the port until it has ended; "EXIT" goes out after.
        pending_ = Pending::exit;
        request_stop();
        return;
    }
    finish_exit();
}

Outcome Program::send_exit() {
    return run_exchange(
        *this, nullptr,
        [](Exchange& exchange) {
            // Leaving is what the user asked for: a port that cannot be opened leaves the
            // tracker in setup, and the program ends all the same.
            exchange.open();
            exchange.wait(200);
            exchange.send(u"EXIT");
            exchange.wait(200);
            exchange.send(u"EXIT");
            return Outcome::success();
        },
        nullptr);
}

void Program::finish_exit() {
    // Edits not saved are kept where Load file finds them, as before a read replaces them.
    keep_edits(*this);
    send_exit();
    host.serial().close();
    host.terminate();
}

void Program::after_exchange() {
    const Pending pending = std::exchange(pending_, Pending::nothing);
    if (pending == Pending::exit) finish_exit();
    if (pending == Pending::close && close_window() && close_deferred) close_deferred();
}

}  // namespace ornix::app
