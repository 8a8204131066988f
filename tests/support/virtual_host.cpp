#include "support/virtual_host.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

#include "platform/serial_settings.h"

namespace ornix::test {

namespace {

// Offset of t from now on the wrapping clock; negative for the past.
std::int32_t offset(std::uint32_t t, std::uint32_t now) {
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
    host_.schedule(at_ms, [this, bytes = std::move(bytes)] {
        if (!open_) return;
        input_ += bytes;
        if (on_comm) on_comm(platform::kEventReceive);
    });
}

std::vector<PortEvent> VirtualSerialPort::writes() const {
    std::vector<PortEvent> writes;
    for (const auto& event : transcript_) {
        if (event.kind == PortEvent::Write) writes.push_back(event);
    }
    return writes;
}

int VirtualSerialPort::baud() const {
    return platform::parse_serial_settings(settings_).baud;
}

void VirtualSerialPort::set_device(const std::string& device) {
    if (open_) throw platform::PortError(device_ + ": the device of an open port cannot change");
    device_ = device;
}

void VirtualSerialPort::set_settings(const std::string& settings) {
    platform::parse_serial_settings(settings);
    settings_ = settings;
}

void VirtualSerialPort::set_buffer_sizes(int in_size, int out_size) {
    in_buffer_size_ = in_size;
    out_buffer_size_ = out_size;
}

void VirtualSerialPort::vanish() {
    open_failure_ = "no such device";
    if (!open_) return;
    close();
    lost_ = true;
    if (on_comm) on_comm(platform::kEventDeviceLost);
}

void VirtualSerialPort::open() {
    if (open_) throw platform::PortError(device_ + ": already open");
    if (open_failure_) throw platform::PortError(device_ + ": " + *open_failure_);
    open_ = true;
    lost_ = false;
    input_.clear();
    record(PortEvent::Open, device_);
}

void VirtualSerialPort::close() {
    if (!open_) return;
    open_ = false;
    input_.clear();
    record(PortEvent::Close, {});
}

void VirtualSerialPort::write(std::string_view bytes) {
    if (!open_) {
        throw platform::PortError(
            device_ + (lost_ ? ": the device has gone away" : ": the port is not open"));
    }
    if (fail_writes_) throw platform::PortError(device_ + ": the device refused the write");
    record(PortEvent::Write, std::string(bytes));
    if (peer_) peer_(*this, PortEvent(transcript_.back()));
}

std::string VirtualSerialPort::read_all() {
    return std::exchange(input_, {});
}

void VirtualSerialPort::record(PortEvent::Kind kind, std::string bytes) {
    transcript_.push_back({host_.now_ms(), kind, baud(), std::move(bytes)});
}

// --- VirtualHost ---

VirtualHost::VirtualHost(std::uint32_t start_ms) : now_(start_ms) {}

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
    const std::int32_t limit = std::max<std::int32_t>(0, offset(deadline_ms, now_));
    if (!best || offset(events_[*best].at_ms, now_) > limit) return std::nullopt;
    return best;
}

void VirtualHost::run_event(std::size_t index) {
    Event event = std::move(events_[index]);
    events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(index));
    if (offset(event.at_ms, now_) > 0) now_ = event.at_ms;
    event.action();
}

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

void VirtualHost::run_pending() {
    while (const auto index = earliest()) run_event(*index);
}

platform::FileDialogResult VirtualHost::save_dialog(const platform::FileDialogRequest& request) {
    save_requests.push_back(request);
    return take_answer(save_answers, platform::FileDialogResult());
}

platform::FileDialogResult VirtualHost::open_dialog(const platform::FileDialogRequest& request) {
    open_requests.push_back(request);
    return take_answer(open_answers, platform::FileDialogResult());
}

bool VirtualHost::ask_yes_no(const std::u16string& text) {
    questions.push_back(text);
    return take_answer(yes_no_answers, false);
}

}  // namespace ornix::test
