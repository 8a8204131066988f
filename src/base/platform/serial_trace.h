#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// A record of what went over the serial line, for a user to send when the tracker misbehaves:
// one entry per chunk the port wrote or delivered, with its time, direction, baud rate, hex
// and printable text. The APN password never reaches the record.
namespace ornix::base {

enum class TraceDirection { ToDevice, FromDevice };

// Replaces the APN password of AT+CSTT commands and +CSTT replies by asterisks, byte for
// byte, as it streams past: a command or reply may be cut anywhere between chunks.
class PasswordMask {
  public:
    // The next byte as shown: itself, or '*' when it belongs to a password.
    char next(char byte);
    void apply(std::string& bytes);

  private:
    std::string recent_;  // the last bytes of the line, to spot "CSTT=" and "CSTT:"
    int quotes_ = -1;     // quotes seen since the marker; -1 outside a CSTT line
};

class SerialTrace {
  public:
    // Where each formatted entry goes (lines ending in '\n').
    using Sink = std::function<void(std::string_view entry)>;

    // now_ms: a millisecond clock; times in the record count from the trace's making.
    SerialTrace(std::function<std::uint32_t()> now_ms, Sink sink);

    // The first line of a record: what the columns mean.
    static std::string_view header();

    void record(TraceDirection direction, int baud, std::string_view bytes);

  private:
    std::function<std::uint32_t()> now_ms_;
    Sink sink_;
    std::uint32_t start_ms_;
    PasswordMask to_device_mask_;
    PasswordMask from_device_mask_;
};

// A sink that writes the header and then each entry to a new file at path, flushed entry by
// entry so that a program that is killed still leaves its trace. Throws std::runtime_error
// when the file cannot be made.
SerialTrace::Sink trace_file_sink(const std::filesystem::path& path);

// The newest entries of a trace, kept in memory up to a byte budget, oldest dropped first.
class TraceMemory {
  public:
    explicit TraceMemory(std::size_t budget_bytes) : budget_(budget_bytes) {}

    void add(std::string_view entry);
    // The header and every entry kept.
    std::string text() const;

  private:
    std::size_t budget_;
    std::size_t size_ = 0;
    std::deque<std::string> entries_;
};

}  // namespace ornix::base
