#pragma once

// A program on the virtual host, with the status line's history and transcript helpers, for
// the scenario tests of the dialogues, the window opening and Exit.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "sim/virtual_tracker.h"
#include "support/temp_folder.h"
#include "support/virtual_host.h"

namespace ornix::test {

inline PortEvent open_at(std::uint32_t at_ms, int baud, std::string device) {
    return {at_ms, PortEvent::Open, baud, std::move(device)};
}
inline PortEvent write_at(std::uint32_t at_ms, int baud, std::string bytes) {
    return {at_ms, PortEvent::Write, baud, std::move(bytes)};
}
inline PortEvent close_at(std::uint32_t at_ms, int baud) {
    return {at_ms, PortEvent::Close, baud, {}};
}

inline const std::string kPreamble{"\xAA\x55\x00", 3};

class Scenario : public ::testing::Test {
  protected:
    Scenario() {
        // The port the user chose in the port box.
        program.window.com_port.set_text(u"COM1");
        program.window.status_line.on_update.connect(
            [this] { statuses.push_back(program.window.status_line.caption()); });
    }

    // A tracker at the other end of the port.
    sim::VirtualTracker& connect(sim::TrackerOptions options = {}) {
        tracker.emplace(std::move(options));
        host.serial().connect(*tracker);
        return *tracker;
    }

    // The transcript from entry first on.
    std::vector<PortEvent> transcript_from(std::size_t first) const {
        const auto& all = host.serial().transcript();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }

    // Read Config clicked at `at`: the 4800-baud preamble and the reopening at 9600, up to
    // the moment the first SETUP goes out (at + 1206).
    std::vector<PortEvent> read_opening(std::uint32_t at) const {
        return {
            open_at(at + 101, 4800, device),     write_at(at + 403, 4800, "\r\n"),
            write_at(at + 403, 4800, kPreamble), write_at(at + 403, 4800, "\r\n"),
            write_at(at + 704, 4800, kPreamble), close_at(at + 1005, 4800),
            open_at(at + 1005, 9600, device),
        };
    }

    // A successful read from the tracker as it is connected; leaves the port configured.
    void read_tracker() {
        program.window.read_button.click();
        ASSERT_EQ(program.window.status_line.caption(), u"Read successfully");
    }

    TempFolder folder;
    VirtualHost host;
    std::optional<sim::VirtualTracker> tracker;
    app::Program program{host, folder.path()};
    // Every text the status line showed, in order.
    std::vector<std::u16string> statuses;
    const std::string device = app::device_for_port(u"COM1");
};

}  // namespace ornix::test
