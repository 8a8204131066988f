// Faults on the line: scripted devices that misbehave, each against every dialogue, on the
// virtual host. Whatever the device does, the dialogue ends, the port is closed (the GPRS page
// keeps it open for its next sequence unless the device went away), the buttons are back, the
// status line tells of a port fault, and nothing escapes a click.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/files/settings_compare.h"
#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "base/platform/text.h"
#include "sim/virtual_tracker.h"
#include "support/temp_folder.h"
#include "support/virtual_host.h"

namespace ornix::test {
namespace {

constexpr std::u16string_view kLost = u"ComPortCOM1 lost: the device has gone away\r\n";
constexpr std::u16string_view kPortOpen = u"ComPortCOM1 is Open , Connecting.....";

bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// A program on the virtual host with a tracker at the other end of the port, and the history
// of its status line.
struct Line {
    Line() {
        host.serial().connect(tracker);
        program.window.com_port.set_text(u"COM1");
        program.window.status_line.on_update.connect(
            [this] { statuses.push_back(program.window.status_line.caption()); });
    }
    bool showed(std::u16string_view part) const {
        for (const auto& status : statuses) {
            if (contains(status, part)) return true;
        }
        return false;
    }

    TempFolder folder;
    VirtualHost host;
    VirtualSerialPort& port = host.serial();
    sim::VirtualTracker tracker;
    app::Program program{host, folder.path()};
    app::MainWindow& w = program.window;
    std::vector<std::u16string> statuses;
};

// What write_button shows after the dialogue.
enum class Command2Rule {
    unchanged,           // the dialogue leaves it alone
    enabled,             // Write Config enables it at every end
    enabled_on_success,  // Read Config: only a read that got all its records
};

struct Dialogue {
    const char* name;
    // Brings the window where the dialogue starts, with the tracker answering.
    std::function<void(Line&)> prepare;
    // The click; returns when the dialogue has ended.
    std::function<void(Line&)> start;
    bool keeps_port = false;  // the GPRS page holds the port for its next sequence
    bool writes = true;       // sends anything at all
    bool ends_program = false;
    Command2Rule command2 = Command2Rule::unchanged;
    // The status line after a device that never answers.
    std::u16string silent_status = {};
};

void PrintTo(const Dialogue& d, std::ostream* os) {
    *os << d.name;
}

void select_gprs_page(Line& l) {
    l.w.tabs.select(1);
    // The module's answer to the last query arrives after the sequence.
    l.host.run_until(l.host.now_ms() + 500);
}

void exit_answered(Line& l, bool yes) {
    l.host.yes_no_answers.push_back(yes);
    l.w.exit_button.click();
    // The answer comes from the event loop, as a person's click does.
    l.host.run_until(l.host.now_ms());
}

std::u16string last_attempt_failed() {
    return u"Please restart ORNIX......Connection 30/30Times......\r\nConnection fails\r\n"
           u"No tracker answered: check the port and cable, switch the tracker off and on when "
           u"asked, try "
           u"ornixcfg detect";
}

const Dialogue kDialogues[] = {
    {.name = "ReadConfig",
     .prepare = [](Line&) {},
     .start = [](Line& l) { l.w.read_button.click(); },
     .command2 = Command2Rule::enabled_on_success,
     .silent_status = last_attempt_failed()},
    {.name = "WriteConfig",
     .prepare = [](Line& l) { l.w.load_default_button.click(); },
     .start = [](Line& l) { l.w.write_button.click(); },
     .command2 = Command2Rule::enabled,
     .silent_status = u"Write failure , Please try again !"},
    {.name = "GprsPageSelection",
     .prepare = [](Line&) {},
     .start = [](Line& l) { l.w.tabs.select(1); },
     .keeps_port = true,
     .silent_status = std::u16string(kPortOpen)},
    {.name = "GprsRead",
     .prepare = select_gprs_page,
     .start = [](Line& l) { l.w.gprs_read_button.click(); },
     .keeps_port = true,
     .silent_status = std::u16string(kPortOpen)},
    {.name = "GprsSaveAndWrite",
     .prepare =
         [](Line& l) {
             select_gprs_page(l);
             l.w.gprs_callsign.set_text(u"N0CALL");
             l.w.gprs_ssid.set_text(u"9");
             l.w.passcode.set_text(u"13023");
         },
     .start = [](Line& l) { l.w.gprs_write_button.click(); },
     .keeps_port = true,
     .silent_status = std::u16string(kPortOpen)},
    {.name = "ExitAnsweredNo",
     .prepare = [](Line&) {},
     .start = [](Line& l) { exit_answered(l, false); },
     .writes = false,
     .silent_status = std::u16string(kPortOpen)},
    {.name = "ExitAnsweredYes",
     .prepare = [](Line&) {},
     .start = [](Line& l) { exit_answered(l, true); },
     .ends_program = true},
};

// One dialogue run: prepared with the tracker answering, then the device turns bad (arm), then
// the click.
struct Outcome {
    bool terminated = false;
    std::uint32_t started_ms = 0;
    std::uint32_t ended_ms = 0;
    std::size_t transcript_mark = 0;  // where the dialogue's port events begin
};

Outcome run(Line& l, const Dialogue& d, const std::function<void(Line&)>& arm) {
    d.prepare(l);
    const bool command2_before = l.w.write_button.enabled();
    arm(l);
    Outcome out;
    out.started_ms = l.host.now_ms();
    out.transcript_mark = l.port.transcript().size();
    try {
        d.start(l);
    } catch (const ProgramTerminated&) {
        out.terminated = true;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "thrown out of the click: " << e.what();
    }
    out.ended_ms = l.host.now_ms();
    // Whatever the device still sends arrives to a dialogue that has ended.
    l.host.run_until(l.host.now_ms() + 3000);

    EXPECT_EQ(out.terminated, d.ends_program);
    if (d.ends_program) {
        EXPECT_FALSE(l.port.is_open());
        return out;
    }
    const auto& w = l.w;
    EXPECT_EQ(w.read_button.caption(), u"Read Config");
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_TRUE(w.gprs_read_button.enabled());
    EXPECT_TRUE(w.tabs.tab_enabled(0));
    EXPECT_TRUE(w.tabs.tab_enabled(1));
    switch (d.command2) {
        case Command2Rule::unchanged:
            EXPECT_EQ(w.write_button.enabled(), command2_before);
            break;
        case Command2Rule::enabled:
            EXPECT_TRUE(w.write_button.enabled());
            break;
        case Command2Rule::enabled_on_success:
            EXPECT_EQ(w.write_button.enabled(), w.status_line.caption() == u"Read successfully");
            break;
    }
    return out;
}

std::vector<PortEvent> events_from(const Line& l, std::size_t mark) {
    const auto& all = l.port.transcript();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
}

std::string dialogue_name(const ::testing::TestParamInfo<Dialogue>& info) {
    return info.param.name;
}

// ---- devices that stay, each against every dialogue ----

// Answers every write with a few random bytes.
VirtualSerialPort::Peer random_device(unsigned seed) {
    auto random = std::make_shared<std::mt19937>(seed);
    return [random](VirtualSerialPort& port, const PortEvent& write) {
        std::string bytes((*random)() % 48 + 1, '\0');
        for (char& byte : bytes) byte = static_cast<char>((*random)());
        port.arrive(write.at_ms + 2, std::move(bytes));
    };
}

// Answers every write with three short bursts of line noise: no letter or digit, so nothing a
// dialogue could take for a reply.
VirtualSerialPort::Peer garbage_device() {
    return [](VirtualSerialPort& port, const PortEvent& write) {
        port.arrive(write.at_ms + 1, std::string("\xFF\x00\x7F", 3));
        port.arrive(write.at_ms + 40, "#*\r~\n\x1B");
        port.arrive(write.at_ms + 130, std::string("\xAA\x55\x00\r\n\xFE", 6));
    };
}

class LineFaults : public ::testing::TestWithParam<Dialogue> {};

TEST_P(LineFaults, SilentDeviceEndsTheDialogueWithItsOwnFailure) {
    const Dialogue& d = GetParam();
    Line l;
    run(l, d, [](Line& l) { l.port.disconnect(); });
    if (d.ends_program) return;
    EXPECT_EQ(l.port.is_open(), d.keeps_port);
    EXPECT_EQ(l.w.status_line.caption(), d.silent_status);
}

// Noise without letters or digits is no reply: the dialogue says and does exactly what it does
// facing silence, to the byte and the millisecond.
TEST_P(LineFaults, GarbageBurstsChangeNothingButTheMonitor) {
    const Dialogue& d = GetParam();
    Line silent;
    const Outcome quiet = run(silent, d, [](Line& l) { l.port.disconnect(); });
    Line noisy;
    const Outcome garbage = run(noisy, d, [](Line& l) { l.port.connect(garbage_device()); });
    EXPECT_EQ(events_from(noisy, garbage.transcript_mark),
              events_from(silent, quiet.transcript_mark));
    EXPECT_EQ(garbage.ended_ms - garbage.started_ms, quiet.ended_ms - quiet.started_ms);
    EXPECT_EQ(noisy.w.status_line.caption(), silent.w.status_line.caption());
    EXPECT_EQ(settings_of(noisy.w), settings_of(silent.w));
    EXPECT_EQ(noisy.port.is_open(), silent.port.is_open());
}

TEST_P(LineFaults, RandomBytesEndTheDialogueCleanly) {
    const Dialogue& d = GetParam();
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Line l;
        run(l, d, [seed](Line& l) { l.port.connect(random_device(seed)); });
        if (!d.ends_program) {
            EXPECT_EQ(l.port.is_open(), d.keeps_port);
        }
    }
}

TEST_P(LineFaults, RefusedWritesEndTheDialogueAndSayWhy) {
    const Dialogue& d = GetParam();
    Line l;
    const Outcome out = run(l, d, [](Line& l) { l.port.fail_writes(true); });
    for (const auto& event : events_from(l, out.transcript_mark)) {
        EXPECT_NE(event.kind, PortEvent::Write) << "a refused write was recorded";
    }
    if (d.ends_program) return;
    EXPECT_EQ(l.port.is_open(), d.keeps_port);
    if (d.writes) {
        // On the status line, or on the GPRS page for its sequences.
        const std::u16string shown = l.w.status_line.caption() + l.w.gprs_monitor.text();
        EXPECT_TRUE(contains(shown, u": the device refused the write")) << base::to_utf8(shown);
    }
}

// ---- a device that goes away ----

// The device vanishes at every moment of the dialogue in turn, as a pulled USB adapter does:
// the port is closed under the dialogue, nothing more goes out, the dialogue ends within its
// current wait, and the loss is told.
TEST_P(LineFaults, VanishingDeviceEndsTheDialogueWithinAWait) {
    const Dialogue& d = GetParam();
    std::uint32_t length = 0;
    {
        Line clean;
        const Outcome out = run(clean, d, [](Line&) {});
        length = out.ended_ms - out.started_ms;
    }
    ASSERT_GT(length, 0u);
    int hits = 0;
    for (std::uint32_t offset = 0; offset <= length; offset += 37) {
        SCOPED_TRACE("vanishing " + std::to_string(offset) + " ms after the click");
        Line l;
        bool hit = false;
        std::size_t events_at_loss = 0;
        const Outcome out = run(l, d, [&](Line&) {
            l.host.schedule(l.host.now_ms() + offset, [&] {
                hit = l.port.is_open();
                l.port.vanish();
                events_at_loss = l.port.transcript().size();
            });
        });
        if (!hit) continue;
        ++hits;
        const auto& caption = l.w.status_line.caption();
        EXPECT_EQ(l.port.transcript().size(), events_at_loss) << "the port was used after the loss";
        EXPECT_FALSE(l.port.is_open());
        // The longest wait of any dialogue is 1500 ms.
        EXPECT_LE(out.ended_ms - (out.started_ms + offset), 1501u);
        if (d.ends_program) continue;
        EXPECT_TRUE(l.showed(kLost));
        // Write Config ends with its own result when the loss falls into its last pause, after
        // everything was sent: the tracker's OK tells whether it took the records.
        if (std::string_view(d.name) == "WriteConfig" && !contains(caption, u"gone away")) {
            EXPECT_TRUE(caption == u"Write successful !" ||
                        caption == u"Write failure , Please try again !")
                << base::to_utf8(caption);
        } else {
            EXPECT_TRUE(contains(caption, u"gone away")) << base::to_utf8(caption);
        }
    }
    EXPECT_GT(hits, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryDialogue, LineFaults, ::testing::ValuesIn(kDialogues), dialogue_name);

// ---- the loss seen in detail ----

TEST(DeviceLoss, ReadConfigInTheHandshakeStopsAtOnceAndTellsWhy) {
    Line l;
    // SETUPs go out 1206 and 1707 ms after the click (see the read tests); the device goes
    // away in the wait after the second.
    l.host.schedule(l.host.now_ms() + 1900, [&] { l.port.vanish(); });
    l.w.read_button.click();
    EXPECT_EQ(l.host.now_ms(), 1000u + 2208u);  // the end of that wait, not 28 attempts later
    EXPECT_EQ(l.w.status_line.caption(),
              std::u16string(kLost) + u"Connection fails\r\nCOM1: the device has gone away");
    EXPECT_EQ(l.tracker.setup_requests(), 2);
}

TEST(DeviceLoss, WriteConfigNamesTheLossInItsFailure) {
    Line l;
    l.w.load_default_button.click();
    l.host.schedule(l.host.now_ms() + 1000, [&] { l.port.vanish(); });
    l.w.write_button.click();
    EXPECT_EQ(l.w.status_line.caption(),
              u"Write failure , Please try again !\r\nCOM1: the device has gone away");
    EXPECT_TRUE(l.w.read_button.enabled());
    EXPECT_TRUE(l.w.write_button.enabled());
}

// The GPRS page holds the port while nothing runs; the loss shows all the same, and going back
// to RF RADIO tells that the port cannot be had.
TEST(DeviceLoss, IdleGprsPageShowsTheLoss) {
    Line l;
    select_gprs_page(l);
    ASSERT_TRUE(l.port.is_open());
    l.host.schedule(l.host.now_ms() + 100, [&] { l.port.vanish(); });
    l.host.run_until(l.host.now_ms() + 200);
    EXPECT_FALSE(l.port.is_open());
    EXPECT_EQ(l.w.status_line.caption(), kLost);

    l.w.tabs.select(0);
    EXPECT_EQ(l.w.status_line.caption(), u"ComPortCOM1 cannot be opened: " +
                                             base::from_utf8(app::device_for_port(u"COM1")) +
                                             u": no such device");
    EXPECT_FALSE(l.port.is_open());
    EXPECT_TRUE(l.w.tabs.tab_enabled(1));
}

}  // namespace
}  // namespace ornix::test
