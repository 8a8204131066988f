// A flood on the receive side: a megabyte of random bytes and 100 kB lines without line end.
// The dialogue's waits end on time to the millisecond, and what the window keeps stays bounded
// whatever the amount: only the line buffer holds a line without end.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/files/settings_compare.h"
#include "app/program/program.h"
#include "support/receiving.h"
#include "support/temp_folder.h"
#include "support/virtual_host.h"

namespace ornix::test {
namespace {

constexpr std::size_t kChunk = 4096;  // what one receive event takes from a full buffer

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A line of `length` characters after its key, with a "-" early on for record 29.
std::string runaway_line(std::string_view key, std::size_t length) {
    std::string line(key);
    line += "=AB1-";
    for (std::size_t i = 0; line.size() < length + key.size() + 1; ++i) line += char('0' + i % 10);
    return line;
}

// The longest text any control holds, by control, except the line buffer.
std::size_t longest_text(const app::MainWindow& w, const base::Control* except = nullptr) {
    std::size_t longest = 0;
    for (const base::Control* c : w.controls()) {
        if (c == except) continue;
        if (auto* text = dynamic_cast<const base::EditableText*>(c)) {
            longest = std::max(longest, text->text().size());
        } else if (auto* label = dynamic_cast<const base::Label*>(c)) {
            longest = std::max(longest, label->caption().size());
        }
    }
    return longest;
}

void receive_in_chunks(ReceivingWindow& w, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) w.receive(bytes.substr(at, kChunk));
}

// The GPRS page's sequence paces its writes by fixed waits; a flood arriving in the middle of
// them moves no write by a millisecond, and the monitor starts over rather than grow.
TEST(Flood, GprsPageSequenceKeepsItsTimesUnderAMegabyteAndARunawayLine) {
    const auto run = [](bool flood) {
        TempFolder folder;
        VirtualHost host;
        app::Program program(host, folder.path());
        program.window.com_port.set_text(u"COM1");
        std::string line = runaway_line("00", 100'000);
        if (flood) {
            // After "ATE1", in the waits; 256 receive events a millisecond apart.
            const std::string noise = random_bytes(1 << 20, 5) + "\r\n";
            for (std::size_t at = 0; at < noise.size(); at += kChunk) {
                host.serial().arrive(host.now_ms() + 300 + at / kChunk, noise.substr(at, kChunk));
            }
            host.serial().arrive(host.now_ms() + 1600, line);
        }
        program.window.tabs.select(1);
        const auto& w = program.window;
        if (flood) {
            // Nothing of the line is dropped.
            EXPECT_EQ(program.link.line_buffer.size(), line.size());
            EXPECT_LE(w.gprs_monitor.text().size(), 2000u);
            EXPECT_LE(longest_text(w, &w.gprs_monitor), 255u);
        }
        return host.serial().transcript();
    };
    const auto quiet = run(false);
    ASSERT_EQ(quiet.size(), 5u + 1u);  // opened, then five writes
    EXPECT_EQ(run(true), quiet);
}

// Every record key with a 100 kB line behind it: the fields end as the line's first 255
// characters leave them, and nothing but the line buffer holds more than that.
TEST(Flood, RunawayRecordLinesAreReadNoFurtherThanAnyRecordReaches) {
    for (int key = 0; key <= 31; ++key) {
        const std::string digits{char('0' + key / 10), char('0' + key % 10)};
        SCOPED_TRACE("record " + digits);
        const std::string line = runaway_line(digits, 100'000);
        ReceivingWindow runaway;
        receive_in_chunks(runaway, line);
        ReceivingWindow head;
        head.receive(std::string_view(line).substr(0, 255));
        EXPECT_EQ(settings_of(runaway), settings_of(head));
        EXPECT_EQ(runaway.tracker_version.caption(), head.tracker_version.caption());
        EXPECT_LE(longest_text(runaway), 255u);
        EXPECT_EQ(runaway.link.line_buffer.size(), line.size());
    }
}

// Line after line of noise: what the window holds does not grow with the amount received.
TEST(Flood, NoiseLeavesTheWindowBoundedOnEitherPage) {
    for (int page : {0, 1}) {
        SCOPED_TRACE("page " + std::to_string(page));
        ReceivingWindow w;
        w.tabs.set_current_page(page);
        receive_in_chunks(w, random_bytes(1 << 20, 7));
        EXPECT_LE(w.gprs_monitor.text().size(), 2000u);
        EXPECT_LE(longest_text(w, &w.gprs_monitor), 255u);
        // Random bytes end a line every 128 bytes or so.
        EXPECT_LT(w.link.line_buffer.size(), 4096u);
    }
}

}  // namespace
}  // namespace ornix::test
