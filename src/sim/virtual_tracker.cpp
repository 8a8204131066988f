#include "sim/virtual_tracker.h"

#include <utility>

#include "base/platform/text.h"
#include "domain/defaults/editor_fields.h"
#include "domain/records/layout.h"

namespace ornix::sim {

namespace {

constexpr std::string_view kOk = "OK\r\n";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits and "=".
bool is_record(std::string_view line) {
    return line.size() >= 3 && is_digit(line[0]) && is_digit(line[1]) && line[2] == '=';
}

// Milliseconds that n bytes take on the line: 10 bits each at 9600 baud, rounded up.
std::uint32_t line_time_ms(std::size_t n) {
    return static_cast<std::uint32_t>((n * 10 * 1000 + kTrackerBaud - 1) / kTrackerBaud);
}

}  // namespace

std::vector<std::string> factory_records() {
    domain::FieldStore defaults;
    domain::set_editor_fields(defaults, &domain::EditorField::factory);
    // What the tracker stores of a record: the line as written, up to a C string's NUL.
    auto stored = [&defaults](int key, domain::Form form) {
        auto line = base::to_codepage(*domain::record_line(defaults, key, form));
        return line.substr(0, line.find('\0'));
    };
    // The firmware version is no setting.
    std::vector<std::string> records = {"00=AXYZT1.0"};
    for (int key : domain::file_order()) {
        if (domain::find_layout(key)->written) {
            records.push_back(stored(key, domain::Form::tracker));
        }
    }
    for (auto& record : records) {
        // From the factory the virtual position's report is there with the switch off, as a
        // file keeps it; a write with the switch off sends no report.
        if (record.starts_with("15=")) record = stored(15, domain::Form::file);
    }
    // The GPRS page has no defaults: the module's station is the tracker's own.
    records.push_back("29=NOCALL-9");
    return records;
}

VirtualTracker::VirtualTracker(TrackerOptions options)
    : options_(std::move(options)), module_(options_.module), in_setup_(options_.in_setup) {
    for (const auto& line : options_.records) store_record(line);
}

std::optional<std::string> VirtualTracker::record(std::string_view key) const {
    const auto it = records_.find(std::string(key));
    if (it == records_.end()) return std::nullopt;
    return it->second;
}

std::vector<Reply> VirtualTracker::write(std::string_view bytes, int baud, std::uint32_t now_ms) {
    if (baud != kTrackerBaud) return {};
    std::string out;
    for (char byte : bytes) receive(byte, out);
    return schedule(out, now_ms);
}

void VirtualTracker::receive(char byte, std::string& out) {
    const bool line_end = byte == '\r' || byte == '\n';
    if (relaying_) {
        // Every byte goes through to the module; the tracker only listens for "GPRS0". The
        // module's answer to that line is no longer relayed.
        std::string module_out = module_.receive(byte);
        if (line_end && std::exchange(line_, {}) == "GPRS0") {
            relaying_ = false;
            return;
        }
        if (!line_end) line_ += byte;
        out += module_out;
        return;
    }
    if (line_end) {
        execute(std::exchange(line_, {}), out);
        return;
    }
    line_ += byte;
    // "EXIT" comes without a line end.
    if (line_ == "EXIT") {
        line_.clear();
        in_setup_ = false;
        setup_requests_ = 0;
    }
}

void VirtualTracker::execute(std::string_view line, std::string& out) {
    if (line == "SETUP") {
        ++setup_requests_;
        if (options_.answer_setup_at && setup_requests_ >= *options_.answer_setup_at) {
            in_setup_ = true;
        }
        if (in_setup_) out += "SETUP OK\r\n";
    } else if (line == "DISP") {
        if (!in_setup_ || !options_.answer_disp) return;
        for (const auto& [key, record] : records_) out += record + "\r\n";
    } else if (line == "GPRS1") {
        relaying_ = true;
    } else if (is_record(line)) {
        // Record 12 goes out without a line end when no alias digit follows it, so the next
        // record can continue on the same line.
        if (line.starts_with("12=") && is_record(line.substr(4))) {
            execute(line.substr(0, 4), out);
            execute(line.substr(4), out);
            return;
        }
        const auto instead = options_.stored_instead.find(std::string(line.substr(0, 2)));
        store_record(instead == options_.stored_instead.end() ? line : instead->second);
        out += kOk;
    }
}

void VirtualTracker::store_record(std::string_view line) {
    // Texts are stored as C strings: the NUL that ends them ends the record.
    line = line.substr(0, line.find('\0'));
    if (is_record(line)) records_[std::string(line.substr(0, 2))] = std::string(line);
}

std::vector<Reply> VirtualTracker::schedule(std::string_view out, std::uint32_t now_ms) {
    std::vector<Reply> replies;
    if (out.empty()) return replies;
    // A reply waits for the one before it. Nothing keeps the line busy for a minute, so an
    // end time further ahead is one from long ago, seen through the clock's wrap.
    const std::uint32_t ready = now_ms + options_.response_ms;
    std::uint32_t at = ready;
    if (line_free_at_ && *line_free_at_ - ready < 60'000) at = *line_free_at_;
    while (!out.empty()) {
        const auto end = out.find('\n');
        const auto chunk = out.substr(0, end == std::string_view::npos ? out.size() : end + 1);
        at += line_time_ms(chunk.size());
        replies.push_back({at, std::string(chunk)});
        out.remove_prefix(chunk.size());
    }
    line_free_at_ = at;
    return replies;
}

}  // namespace ornix::sim
