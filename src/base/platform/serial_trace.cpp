/*
 * Formats each serial chunk as a hex and text dump and hands it to a sink. record passes the chunk
 * through the mask of its direction, stamps it and calls the sink once with the finished lines; a
 * file or a TraceMemory can hold such entries, both under the same header. The masks keep state
 * between calls, so the chunks of one direction must be recorded in the order they crossed the
 * line.
 */
#include "base/platform/serial_trace.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace ornix::base {

namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr std::string_view kHeader =
    "# serial trace: seconds since the trace began, > to the tracker / < from it, baud, hex "
    "|text|\n";

bool printable(unsigned char ch) {
    return ch >= 0x20 && ch < 0x7F;
}

}  // namespace

char PasswordMask::next(char byte) {
    // In "AT+CSTT="apn","user","password"" and "+CSTT: "apn", "user", "password"" the password
    // follows the fifth quote; everything but quotes is masked from there to the line end, so
    // a quote inside the password cannot uncover the rest of it.
    constexpr std::string_view kMarker = "CSTT";
    constexpr int kPasswordQuote = 5;
    if (byte == '\r' || byte == '\n') {
        quotes_ = -1;
        recent_.clear();
        return byte;
    }
    if (quotes_ >= 0) {
        if (byte == '"') {
            ++quotes_;
        } else if (quotes_ >= kPasswordQuote) {
            return '*';
        }
        return byte;
    }
    // recent_ holds at most the four bytes before this one and outlives the call, so "CS" ending
    // one chunk and "TT=" starting the next still match. The case must match too.
    if ((byte == '=' || byte == ':') && recent_.ends_with(kMarker)) quotes_ = 0;
    recent_ += byte;
    if (recent_.size() > kMarker.size()) recent_.erase(0, recent_.size() - kMarker.size());
    return byte;
}

void PasswordMask::apply(std::string& bytes) {
    for (char& byte : bytes) byte = next(byte);
}

// The clock is read through the member because the parameter has been moved from; this relies on
// now_ms_ being declared before start_ms_.
SerialTrace::SerialTrace(std::function<std::uint32_t()> now_ms, Sink sink)
    : now_ms_(std::move(now_ms)), sink_(std::move(sink)), start_ms_(now_ms_()) {}

std::string_view SerialTrace::header() {
    return kHeader;
}

void SerialTrace::record(TraceDirection direction, int baud, std::string_view bytes) {
    if (bytes.empty()) return;
    // Masking works on a copy and comes before any formatting, since the hex column would show the
    // password as plainly as the text column.
    std::string shown(bytes);
    (direction == TraceDirection::ToDevice ? to_device_mask_ : from_device_mask_).apply(shown);

    // Unsigned subtraction survives one wrap of the clock: a start of 0xFFFFFF00 and a reading of
    // 0x100 give 512 ms, shown as 0.512.
    const std::uint32_t ms = now_ms_() - start_ms_;
    std::string entry;
    std::array<char, 48> lead{};
    // Later lines of a long chunk leave the time, direction and baud columns blank.
    const int lead_size =
        std::snprintf(lead.data(), lead.size(), "%6u.%03u %c %6d ", ms / 1000, ms % 1000,
                      direction == TraceDirection::ToDevice ? '>' : '<', baud);
    const std::string blank(static_cast<std::size_t>(lead_size), ' ');
    for (std::size_t at = 0; at < shown.size(); at += kBytesPerLine) {
        const std::string_view part = std::string_view(shown).substr(at, kBytesPerLine);
        entry += at == 0 ? std::string_view(lead.data(), static_cast<std::size_t>(lead_size))
                         : std::string_view(blank);
        // Runs over all 16 places even for a short part, so the text column lines up: a 20-byte
        // chunk gives a full line, then one with 4 bytes and 12 blanks.
        for (std::size_t i = 0; i < kBytesPerLine; ++i) {
            std::array<char, 4> hex{};
            if (i < part.size()) {
                std::snprintf(hex.data(), hex.size(), "%02X ", static_cast<unsigned char>(part[i]));
            } else {
                std::snprintf(hex.data(), hex.size(), "   ");
            }
            entry += hex.data();
        }
        entry += '|';
        for (char ch : part) entry += printable(static_cast<unsigned char>(ch)) ? ch : '.';
        entry += "|\n";
    }
    sink_(entry);
}

SerialTrace::Sink trace_file_sink(const std::filesystem::path& path) {
    // Shared because std::function needs a copyable target and a stream cannot be copied; the file
    // closes when the last copy of the sink goes.
    auto file = std::make_shared<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    *file << SerialTrace::header() << std::flush;
    if (!*file) {
        throw std::runtime_error("cannot write the trace file " + path.string());
    }
    return [file](std::string_view entry) {
        file->write(entry.data(), static_cast<std::streamsize>(entry.size()));
        file->flush();
    };
}

void TraceMemory::add(std::string_view entry) {
    entries_.emplace_back(entry);
    size_ += entry.size();
    // The newest entry stays even when it alone exceeds the budget. With a budget of 100, adding
    // 50 bytes to an entry of 60 drops the older one and leaves 50. The header is not counted.
    while (size_ > budget_ && entries_.size() > 1) {
        size_ -= entries_.front().size();
        entries_.pop_front();
    }
}

std::string TraceMemory::text() const {
    std::string out(SerialTrace::header());
    for (const std::string& entry : entries_) out += entry;
    return out;
}

}  // namespace ornix::base
