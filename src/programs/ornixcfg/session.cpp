#include "programs/ornixcfg/session.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/files/config_file.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"
#include "domain/settings/port_settings.h"

namespace ornix::programs {

namespace {

// The status line's CR LF breaks as the terminal's line ends.
std::string status_lines(std::u16string_view text) {
    std::string out;
    for (char ch : base::to_utf8(text)) {
        if (ch != '\r') out += ch;
    }
    return out;
}

}  // namespace

// ---- Context ----

std::filesystem::path Context::settings_folder() const {
    if (settings_dir.empty()) return domain::settings_folder(std::nullopt);
    return domain::settings_folder(path_argument(settings_dir));
}

std::filesystem::path path_argument(const std::string& text) {
#ifdef _WIN32
    return std::filesystem::path(base::from_utf8(text));
#else
    // File names are bytes: one that is not UTF-8 must name the same file.
    return std::filesystem::path(text);
#endif
}

// ---- CountingPort, CliHost ----

CountingPort::CountingPort(base::SerialPort& port) : port_(port) {
    port_.on_comm = [this](int event_code) {
        if (on_comm) on_comm(event_code);
    };
}

void CountingPort::write(std::string_view bytes) {
    port_.write(bytes);
    bytes_out += bytes.size();
}

std::string CountingPort::read_all() {
    std::string bytes = port_.read_all();
    bytes_in += bytes.size();
    return bytes;
}

void CliHost::process_events_until(std::uint32_t deadline_ms) {
    host_.process_events_until(deadline_ms);
    if (after_wait) after_wait();
}

// ---- Session ----

Session::Session(Context& context, std::string task)
    : console_(open_console()),
      host(console_->host()),
      program(host, context.settings_folder()),
      task_(std::move(task)),
      terminal_(progress_line_shown()),
      started_ms_(host.now_ms()) {
    program.window.status_line.on_update.connect([this] { echo_status(); });
    if (!context.trace_file.empty()) {
        console_->start_trace(base::trace_file_sink(path_argument(context.trace_file)));
    }
    host.after_wait = [this] {
        if (console_->stop_signal() != 0) program.request_stop();
        if (terminal_) draw_progress();
    };
}

bool Session::run(const std::function<app::Outcome()>& dialogue) {
    outcome_ = console_->stop_signal() == 0 ? dialogue() : app::Outcome::stopped();
    return outcome_.ok();
}

int Session::failure_exit(const char* after_signal_note) {
    const int sig = console_->stop_signal();
    if (sig == 0) {
        // A reason the window shows only in the GPRS page's monitor reaches stderr too.
        if (!outcome_.reason.empty() &&
            last_status_.find(outcome_.reason) == std::u16string::npos) {
            clear_progress();
            std::cerr << "ornixcfg: " << status_lines(outcome_.reason) << std::endl;
        }
        return kExitFailed;
    }
    clear_progress();
    if (host.serial().is_open()) host.serial().close();
    std::cerr << "ornixcfg: stopped by " << (sig == SIGINT ? "SIGINT" : "SIGTERM");
    if (after_signal_note) std::cerr << "; " << after_signal_note;
    std::cerr << std::endl;
    return 128 + sig;
}

Session::~Session() {
    clear_progress();
}

void Session::echo_status() {
    const std::u16string& status = program.window.status_line.caption();
    if (status == last_status_) return;
    // Appended text (a failure below the handshake text, one more read error) is printed on
    // its own; a replaced text whole.
    std::u16string_view shown = status;
    if (!last_status_.empty() && status.starts_with(last_status_)) {
        shown.remove_prefix(last_status_.size());
        if (shown.starts_with(u"\r\n")) shown.remove_prefix(2);
    }
    last_status_ = status;
    while (shown.ends_with(u"\r\n")) shown.remove_suffix(2);
    if (shown.empty()) return;
    clear_progress();
    std::cerr << status_lines(shown) << std::endl;
}

void Session::draw_progress() {
    const double seconds = static_cast<std::uint32_t>(host.now_ms() - started_ms_) / 1000.0;
    char line[160];
    std::snprintf(line, sizeof line, "\r\x1b[K  %s: %.1f s, %llu bytes sent, %llu received",
                  task_.c_str(), seconds, static_cast<unsigned long long>(host.serial().bytes_out),
                  static_cast<unsigned long long>(host.serial().bytes_in));
    std::cerr << line << std::flush;
    progress_shown_ = true;
}

void Session::clear_progress() {
    if (!progress_shown_) return;
    std::cerr << "\r\x1b[K" << std::flush;
    progress_shown_ = false;
}

bool save_configuration(app::Program& p, const std::string& target) {
    if (!is_standard_output(target)) return app::save_to_path(p.window, path_argument(target));
    // The same checks and note as a save to a file.
    if (auto message = app::save_check(p.window)) {
        p.window.show_status(*message);
        return false;
    }
    const std::string bytes = app::file_bytes(p.window);
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    if (auto left_out = domain::check_mic_e_message(p.window)) p.window.show_status(*left_out);
    return true;
}

}  // namespace ornix::programs
