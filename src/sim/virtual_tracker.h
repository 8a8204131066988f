#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/gprs_module.h"

// The device side of the serial link: a model of the tracker and its GPRS module, written from
// the replies the configuration program recognises. It runs in-process for the tests and on a
// pseudo-terminal (PtyTracker) for trying the program without a tracker.
//
// The tracker talks at 9600 baud. Bytes written at any other speed (the wake-up preamble at
// 4800) are noise to it. It answers "SETUP" only once "restarted" (the Nth request stands for
// the user switching it off and on), reports its records on "DISP" while in setup, stores
// every record line written to it and answers "OK", and leaves setup on "EXIT". After "GPRS1"
// it relays the line to its GPRS module, after "GPRS0" it takes the line back.
namespace ornix::sim {

inline constexpr int kTrackerBaud = 9600;

// The records of a tracker fresh from the factory, 00 (the firmware version) to 29.
std::vector<std::string> factory_records();

struct TrackerOptions {
    // Which SETUP request finds the tracker freshly restarted and gets the SE reply; nothing:
    // never restarted.
    std::optional<int> answer_setup_at = 3;
    bool answer_disp = true;
    // Already in setup, as after an earlier read.
    bool in_setup = false;
    // Record lines ("01=NOCALL9"), reported on DISP in key order.
    std::vector<std::string> records = factory_records();
    ModuleSettings module = {};
    // Record lines stored in place of what is written with the same key, as a tracker that
    // clamps or ignores a value does ("02=7").
    std::map<std::string, std::string> stored_instead = {};
    // From the end of a command to the first byte of the reply.
    std::uint32_t response_ms = 2;
};

// Bytes the device sends, complete on the line at at_ms (wrapping 32-bit milliseconds).
struct Reply {
    std::uint32_t at_ms;
    std::string bytes;
    friend bool operator==(const Reply&, const Reply&) = default;
};

class VirtualTracker {
  public:
    explicit VirtualTracker(TrackerOptions options = {});

    // Takes one write of the program, made at the given baud rate and time. Returns the
    // replies, one per line, each timed as 10 bits per byte at 9600 baud, never overlapping
    // an earlier reply.
    std::vector<Reply> write(std::string_view bytes, int baud, std::uint32_t now_ms);

    // The stored record line of a key ("01"), if any.
    std::optional<std::string> record(std::string_view key) const;
    const std::map<std::string, std::string>& records() const { return records_; }
    bool in_setup() const { return in_setup_; }
    // The line is switched through to the module.
    bool relaying() const { return relaying_; }
    // SETUP requests since power-on or the last EXIT.
    int setup_requests() const { return setup_requests_; }
    const GprsModule& module() const { return module_; }

  private:
    void receive(char byte, std::string& out);
    void execute(std::string_view line, std::string& out);
    void store_record(std::string_view line);
    std::vector<Reply> schedule(std::string_view out, std::uint32_t now_ms);

    TrackerOptions options_;
    std::map<std::string, std::string> records_;
    GprsModule module_;
    bool in_setup_;
    bool relaying_ = false;
    int setup_requests_ = 0;
    std::string line_;
    std::optional<std::uint32_t> line_free_at_;  // end of the last reply
};

}  // namespace ornix::sim
