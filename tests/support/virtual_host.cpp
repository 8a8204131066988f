/*
 * Runs scenario tests in virtual time: a list of timed events stands in for waiting, and the clock
 * jumps forward to each event as it runs. A write is recorded in the transcript and handed to the
 * peer at once; a tracker's replies come back through arrive(), which schedules them, so their
 * receive events fire when the host runs events and not inside write(). File dialogs take scripted
 * answers immediately, while a yes/no question is answered by an event.
 */
#include "support/virtual_host.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

#include "base/platform/serial_settings.h"

namespace ornix::test {

namespace {

// Offset of t from now on the wrapping clock; negative for the past.
std::int32_t offset(std::uint32_t t, std::uint32_t now) {
    // Unsigned subtraction wraps, so 5 seen from 0xFFFFFFF8 is 13 ms ahead. This holds for times
    // less than 2^31 ms apart.
    return static_cast<std::int32_t>(t - now);
}

template <typename T>
T take_answer(std::deque<T>& answers, T otherwise) {
    if (answers.empty()) return otherwise;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

std::string escape_bytes(std::string_view bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\\' || c == '"') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

void PrintTo(const PortEvent& event, std::ostream* os) {
    static const char* const kinds[] = {"Open", "Close", "Write"};
    *os << "{" << event.at_ms << " ms " << kinds[event.kind] << " " << event.baud << " \""
        << escape_bytes(event.bytes) << "\"}";
}

// --- VirtualSerialPort ---

void VirtualSerialPort::connect(sim::VirtualTracker& tracker) {
    peer_ = [&tracker](VirtualSerialPort& port, const PortEvent& write) {
        for (auto& reply : tracker.write(write.bytes, write.baud, write.at_ms)) {
            port.arrive(reply.at_ms, std::move(reply.bytes));
        }
    };
}

void VirtualSerialPort::arrive(std::uint32_t at_ms, std::string bytes) {
    // Whether the port is open is checked when the event runs: bytes due while it is closed are
    // lost, but bytes sent before a close still arrive if it has been reopened by then.
    host_.schedule(at_ms, [this, bytes = std::move(bytes)] {
        if (!line_.open) return;
        line_.input += bytes;
        if (on_comm) on_comm(base::kEventReceive);
    });
}

std::vector<PortEvent> VirtualSerialPort::writes() const {
    std::vector<PortEvent> writes;
    for (const auto& event : line_.transcript) {
        if (event.kind == PortEvent::Write) writes.push_back(event);
    }
    return writes;
}

void VirtualSerialPort::set_device(const std::string& device) {
    if (line_.open)
        throw base::PortError(line_.device + ": the device of an open port cannot change");
    line_.device = device;
}

void VirtualSerialPort::set_settings(const std::string& settings) {
    // Parsed before anything is stored, so a parse that throws leaves the old baud rate and
    // settings together.
    line_.baud = base::parse_serial_settings(settings).baud;
    line_.settings = settings;
}

void VirtualSerialPort::set_buffer_sizes(int in_size, int out_size) {
    line_.in_buffer_size = in_size;
    line_.out_buffer_size = out_size;
}

void VirtualSerialPort::vanish() {
    // Set even when the port is closed, so that a later open() fails too.
    line_.open_failure = "no such device";
    if (!line_.open) return;
    close();
    // Set before the event is raised, so a handler that writes gets the message that the device
    // has gone.
    line_.lost = true;
    if (on_comm) on_comm(base::kEventDeviceLost);
}

void VirtualSerialPort::open() {
    if (line_.open) throw base::PortError(line_.device + ": already open");
    if (line_.open_failure) throw base::PortError(line_.device + ": " + *line_.open_failure);
    line_.open = true;
    line_.lost = false;
    line_.input.clear();
    record(PortEvent::Open, line_.device);
}

void VirtualSerialPort::close() {
    // Closing a closed port does nothing and leaves no transcript entry.
    if (!line_.open) return;
    line_.open = false;
    line_.input.clear();
    record(PortEvent::Close, {});
}

void VirtualSerialPort::write(std::string_view bytes) {
    if (!line_.open) {
        throw base::PortError(
            line_.device + (line_.lost ? ": the device has gone away" : ": the port is not open"));
    }
    if (line_.fail_writes) throw base::PortError(line_.device + ": the device refused the write");
    record(PortEvent::Write, std::string(bytes));
    // The peer gets a copy, because it may write to the port itself, and the growing transcript
    // could then move the entry it is reading.
    if (peer_) peer_(*this, PortEvent(line_.transcript.back()));
}

std::string VirtualSerialPort::read_all() {
    return std::exchange(line_.input, {});
}

void VirtualSerialPort::record(PortEvent::Kind kind, std::string bytes) {
    line_.transcript.push_back({host_.now_ms(), kind, baud(), std::move(bytes)});
}

// --- VirtualHost ---

VirtualHost::VirtualHost(std::uint32_t start_ms) : now_(start_ms) {}

void VirtualHost::restart(std::uint32_t start_ms) {
    now_ = start_ms;
    events_.clear();
    serial_.restart();
    ports.clear();
    save_answers.clear();
    open_answers.clear();
    yes_no_answers.clear();
    answer_after_ms = 0;
    save_requests.clear();
    open_requests.clear();
    questions.clear();
}

void VirtualHost::schedule(std::uint32_t at_ms, std::function<void()> action) {
    events_.push_back({at_ms, std::move(action)});
}

std::optional<std::size_t> VirtualHost::earliest() const {
    // The vector keeps the order of scheduling, so the first of equal times wins.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (!best || offset(events_[i].at_ms, now_) < offset(events_[*best].at_ms, now_)) best = i;
    }
    return best;
}

std::optional<std::size_t> VirtualHost::next_due(std::uint32_t deadline_ms) const {
    const auto best = earliest();
    // A deadline already past counts as now, so overdue events still run: with the clock at 2000
    // and a deadline of 1500, an event for 1800 is due.
    const std::int32_t limit = std::max<std::int32_t>(0, offset(deadline_ms, now_));
    if (!best || offset(events_[*best].at_ms, now_) > limit) return std::nullopt;
    return best;
}

void VirtualHost::run_event(std::size_t index) {
    // Taken out of the list before it runs, since the action may schedule more events and so move
    // the list's storage.
    Event event = std::move(events_[index]);
    events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(index));
    // An overdue event runs at the current time; the clock is not set back.
    if (offset(event.at_ms, now_) > 0) now_ = event.at_ms;
    event.action();
}

// Runs at most one event per call, so the caller regains control after each and can stop waiting
// early.
void VirtualHost::process_events_until(std::uint32_t deadline_ms) {
    if (const auto index = next_due(deadline_ms)) {
        run_event(*index);
    } else if (offset(deadline_ms, now_) > 0) {
        now_ = deadline_ms;
    }
}

void VirtualHost::run_until(std::uint32_t at_ms) {
    while (const auto index = next_due(at_ms)) run_event(*index);
    if (offset(at_ms, now_) > 0) now_ = at_ms;
}

// Events scheduled by the actions are run as well, so this returns only once they stop adding new
// ones.
void VirtualHost::run_pending() {
    while (const auto index = earliest()) run_event(*index);
}

base::FileDialogResult VirtualHost::save_dialog(const base::FileDialogRequest& request) {
    save_requests.push_back(request);
    return take_answer(save_answers, base::FileDialogResult());
}

base::FileDialogResult VirtualHost::open_dialog(const base::FileDialogRequest& request) {
    open_requests.push_back(request);
    return take_answer(open_answers, base::FileDialogResult());
}

void VirtualHost::ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) {
    questions.push_back(text);
    // The scripted answer is taken when the question is asked, so answers match questions in
    // asking order whatever the delay.
    schedule(now_ + answer_after_ms, [answered = std::move(answered),
                                      yes = take_answer(yes_no_answers, false)] { answered(yes); });
}

}  // namespace ornix::test
