#include "app/link/exchange.h"

#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "base/platform/text.h"

namespace ornix::app {

namespace {

// What would start another exchange, or change what the port is doing: Load Default (it
// enables Write Config), Read Config, Write Config, both Load file buttons and the GPRS
// page's Read and Save and Write.
std::vector<base::Control*> guarded_controls(MainWindow& w) {
    return {&w.load_default_button,  &w.read_button,      &w.write_button,
            &w.load_file_button,     &w.gprs_read_button, &w.gprs_write_button,
            &w.gprs_load_file_button};
}

}  // namespace

Exchange::Exchange(Program& p, base::Button* stop_button) : program(p) {
    MainWindow& w = p.window;
    for (base::Control* control : guarded_controls(w)) {
        if (control == stop_button) continue;
        enabled_before_.emplace_back(control, control->enabled());
        control->set_enabled(false);
    }
    for (std::size_t page = 0; page < w.tabs.page_count(); ++page) {
        tabs_before_.push_back(w.tabs.tab_enabled(page));
        if (static_cast<int>(page) != w.tabs.current_page()) w.tabs.set_tab_enabled(page, false);
    }
    p.exchange_running_ = true;
    p.stop_requested_ = false;
}

Exchange::~Exchange() {
    program.exchange_running_ = false;
    program.stopping_leaves.clear();
    for (auto [control, enabled] : enabled_before_) control->set_enabled(enabled);
    for (std::size_t page = 0; page < tabs_before_.size(); ++page) {
        program.window.tabs.set_tab_enabled(page, tabs_before_[page]);
    }
}

void Exchange::check() const {
    if (program.stop_requested_) throw Ended{Outcome::stopped()};
    // Nothing else closes the port while an exchange runs: the host closed it when the
    // device went away.
    if (!program.host.serial().is_open()) {
        throw Ended{Outcome::port_lost(port_name(program) + u": the device has gone away")};
    }
}

void Exchange::send(std::u16string_view text) {
    check();
    app::send(program, text);
}

void Exchange::write(std::string_view bytes) {
    check();
    program.host.serial().write(bytes);
}

namespace {

// Opens the port the dialogues use; a port that cannot be opened, or none chosen, ends the
// exchange with the reason on the status line.
void open_or_end(Program& p, const std::function<void()>& open) {
    const std::u16string port = port_name(p);
    std::u16string failure;
    if (port.empty()) {
        failure = kChoosePortFirst;
    } else {
        try {
            open();
        } catch (const base::PortError& error) {
            if (p.host.serial().is_open()) p.host.serial().close();
            failure = port_error_text(port, error);
        }
    }
    if (!failure.empty()) {
        p.window.show_status(failure);
        throw Exchange::Ended{Outcome::failed(std::move(failure))};
    }
}

}  // namespace

void Exchange::start(Speed speed) {
    open_or_end(program, [&] { start_port(program, speed); });
    check();
}

void Exchange::open() {
    if (program.host.serial().is_open()) return;
    open_or_end(program, [&] {
        configure_port(program, Speed::baud9600);
        program.host.serial().open();
    });
}

void Exchange::wait(std::uint32_t ms) {
    wait_ms(program, ms);
    check();
}

Outcome run_exchange(Program& p, base::Button* stop_button,
                     const std::function<Outcome(Exchange&)>& body,
                     const std::function<void(const Outcome&)>& show) {
    if (p.exchange_running()) {
        p.window.show_status(u"Busy: another exchange with the tracker is running");
        return Outcome::failed(u"another exchange with the tracker is running");
    }
    Outcome outcome;
    {
        Exchange exchange(p, stop_button);
        try {
            outcome = body(exchange);
        } catch (const Exchange::Ended& ended) {
            outcome = ended.outcome;
        } catch (const base::PortError& error) {
            // The device refused a write, or went away during it.
            outcome = Outcome::port_lost(base::from_utf8(error.what()));
        }
    }
    p.last_outcome = outcome;
    if (show) show(outcome);
    p.after_exchange();
    return outcome;
}

}  // namespace ornix::app
