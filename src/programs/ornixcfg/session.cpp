#include "programs/ornixcfg/session.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include "base/platform/text.h"
#include "domain/settings/port_settings.h"
#include "programs/ornixcfg/messages.h"

namespace ornix::programs {

namespace {

// What the status line shows when nothing answered the handshake.
constexpr std::u16string_view kConnectionFails = u"Connection fails";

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
    std::filesystem::path path(base::from_utf8(text));
#else
    // File names are bytes: one that is not UTF-8 must name the same file.
    std::filesystem::path path(text);
#endif
    // Whole, so that a message names the folder too.
    std::error_code error;
    auto whole = path.empty() ? path : std::filesystem::absolute(path, error);
    return error ? path : whole;
}

// ---- CountingPort, CliHost ----

CountingPort::CountingPort(base::SerialPort& port) : port_(port) {
    port_.on_comm = [this](int event_code) {
        if (on_comm) on_comm(event_code);
    };
}

void CountingPort::open() {
    port_.open();
    opened = true;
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
      // Side by side, several progress lines redrawn in place on one terminal garble each
      // other: there each status line stands on its own.
      progress_(progress_line_shown() && !quiet() && !port_prefix_wanted()),
      started_ms_(host.now_ms()) {
    program.window.status_line.on_update.connect([this] { echo_status(); });
    if (!context.trace_file.empty()) {
        console_->start_trace(base::trace_file_sink(path_argument(context.trace_file)));
    }
    host.after_wait = [this] {
        if (console_->stop_signal() != 0) program.request_stop();
        if (progress_) draw_progress();
    };
}

bool Session::run(const std::function<app::Outcome()>& dialogue) {
    outcome_ = console_->stop_signal() == 0 ? dialogue() : app::Outcome::stopped();
    return outcome_.ok();
}

int Session::failure_exit(const char* after_signal_note) {
    clear_progress();
    const int sig = console_->stop_signal();
    if (sig == 0) {
        // The status texts above are the window's account; this line is the verdict, and
        // with --quiet the only word.
        print_error(failure_text());
        return kExitFailed;
    }
    if (host.serial().is_open()) host.serial().close();
    std::string text = std::string("stopped by ") + (sig == SIGINT ? "SIGINT" : "SIGTERM");
    if (after_signal_note) text += std::string("; ") + after_signal_note;
    print_error(text);
    return 128 + sig;
}

std::u16string Session::failure_text() {
    std::u16string text = outcome_.reason;
    if (outcome_.kind == app::Outcome::Kind::incomplete) {
        text = u"records not received:";
        for (const auto& key : outcome_.missing) text += u" " + key;
    }
    if (text.empty()) text = base::from_utf8(task_) + u" failed";
    // The port opened, yet what answered was not a tracker entering setup, or nothing did:
    // the usual causes are the wrong port, a tracker not restarted, and the cable.
    const bool handshake_failed = outcome_.reason == kConnectionFails;
    const bool silent = host.serial().opened && host.serial().bytes_in == 0 &&
                        outcome_.kind == app::Outcome::Kind::failed;
    if (!handshake_failed && !silent) return text;
    const std::u16string port = program.window.com_port.text();
    text += silent ? u": nothing answered on " + port
                   : u": " + port + u" answered, but not as a tracker entering setup";
    text +=
        u". Check:\n"
        u"- the port: 'ornixcfg ports' lists the serial ports, 'ornixcfg detect' finds the "
        u"tracker's\n";
    text += handshake_failed ? u"- the power switch: switch the tracker off and on while \"Please "
                               u"restart ORNIX\" shows\n"
                             : u"- the power switch: the tracker must be on\n";
    text += u"- the cable: plugged in at both ends";
    return text;
}

Session::~Session() {
    clear_progress();
}

void Session::echo_status() {
    const std::u16string& status = program.window.status_line.caption();
    if (status == last_status_ || quiet()) return;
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

}  // namespace ornix::programs
