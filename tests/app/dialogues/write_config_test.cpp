/*
 * Checks the byte stream, timing and status texts of writing a configuration to a simulated
 * tracker. The expected traffic comes from one table of record steps: a test copies it, alters the
 * steps its scenario affects, and has it turned into timed port events to compare with what the
 * virtual port logged. Time is virtual and moves on in the waits of the write, so every event has
 * an exact millisecond. Each scenario therefore notes the log position and the clock after its
 * preparation and right before the write, or the earlier read would be counted in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogues/dialogues.h"
#include "app/files/config_file.h"
#include "app/window/unset_fields.h"
#include "base/platform/files.h"
#include "base/platform/text.h"
#include "support/scenario.h"

namespace ornix::test {
namespace {

using namespace std::string_literals;
using base::CheckBox;

// One record as the write sends it: its writes, then its pause.
struct Step {
    // More than one entry means that the record goes out in pieces, all at the same millisecond.
    // An empty list means the record is left out, while its pause still counts.
    std::vector<std::string> writes;
    // In milliseconds as the write asks for it; the clock moves one more. Zero stands for no wait
    // at all, so it does not add that extra millisecond either.
    std::uint32_t pause;
};

// The records of the defaults (Load Default), in write order.
std::vector<Step> default_steps() {
    // The order is that of sending, not of the keys: 06 and 04 go before 03. Texts with an
    // embedded NUL need the s suffix, since a plain literal would end at the NUL and lose its CR
    // LF. Returned by value, so each case can alter its own copy.
    return {
        {{"01=NOCALL9\r\n"}, 200},
        {{"02=4\r\n"}, 200},
        {{"06=>/\r\n"}, 200},
        {{"04=1\r\n"}, 200},
        {{"03=1\r\n"}, 200},
        {{"07=3\r\n"}, 200},
        {{"08=0030\r\n"}, 200},
        {{"09=ORNIX\0\r\n"s}, 500},
        {{"10=144.640MHz\0\r\n"s}, 500},
        {{"12=0", "1\r\n"}, 200},
        {{"13=0\r\n"}, 200},
        {{"14=0PP\r\n"}, 300},
        {{"15=0\n"}, 200},
        {{"16=144.6400\r\n"}, 200},
        {{"17=1\r\n"}, 200},
        {{"18=0100300060010240028005\r\n"}, 300},
        {{"19=0\r\n"}, 200},
        {{"20=0\r\n"}, 200},
        {{"21=6\r\n"}, 50},
        {{"22=8\r\n"}, 50},
        {{"23=1\r\n"}, 50},
        {{"24=0\r\n"}, 0},
        {{"25=WIDE1 1\r\n"}, 50},
        {{"26=WIDE2 1\r\n"}, 50},
        {{"27=WIDE3 1\r\n"}, 50},
        {{"28=7", "1", "1", "1", "1", "1", "0", "10", "0", "01", "0", "00", "1\r\n"}, 500},
    };
}

// The step of a record, by its key ("14").
Step& step(std::vector<Step>& steps, std::string_view key) {
    // Gives a reference into the caller's vector, so assigning to the result edits the expected
    // write in place. Steps without writes are skipped because front() needs an element; a step
    // that was cleared can therefore not be found by its key again.
    for (auto& s : steps) {
        if (!s.writes.empty() && s.writes.front().starts_with(key)) return s;
    }
    // A key that matches no step ends the test with an exception, instead of letting an alteration
    // go unnoticed.
    throw std::logic_error("no step " + std::string(key));
}

// The transcript of a write clicked at `at` that sends the first `count` steps and then
// `extra` (without pause) before closing the port. A wait of n ms lasts n + 1.
std::vector<PortEvent> write_transcript(std::uint32_t at, const std::string& device,
                                        const std::vector<Step>& steps, std::size_t count,
                                        const std::vector<std::string>& extra = {}) {
    // The port is opened and a bare CR LF sent in the same millisecond as the click, and the first
    // record follows without a wait. With a count of 0 the result is just open, CR LF and close.
    std::vector<PortEvent> events = {open_at(at, 9600, device), write_at(at, 9600, "\r\n")};
    std::uint32_t t = at;
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& bytes : steps[i].writes) events.push_back(write_at(t, 9600, bytes));
        // Example: 01 goes at `at`, 02 at `at` + 201, 06 at `at` + 402. The pause is added even if
        // the step has no writes, so leaving a record out does not move the later ones.
        if (steps[i].pause) t += steps[i].pause + 1;
    }
    for (const auto& bytes : extra) events.push_back(write_at(t, 9600, bytes));
    events.push_back(close_at(t, 9600));
    return events;
}

// Sums the pauses as asked for, without the extra millisecond of each wait. It guards the table
// itself: a mistyped pause shows up here before any transcript is compared.
std::uint32_t total_pause(const std::vector<Step>& steps) {
    std::uint32_t sum = 0;
    for (const auto& s : steps) sum += s.pause;
    return sum;
}

// A tracker read, then Load Default: the state the write starts from.
class WriteConfig : public Scenario {
  protected:
    // The marks are taken last, so that the events and status texts of the read stay out of what
    // the tests compare. `at` equals the time of the click only as long as a test lets no virtual
    // time pass before it.
    void SetUp() override {
        connect();
        read_tracker();
        program.window.load_default_button.click();
        first = host.serial().transcript().size();
        first_status = statuses.size();
        at = host.now_ms();
    }

    // Looks at the log anew on each call, so it has to be called after the write; before it the
    // result is empty.
    std::vector<PortEvent> write_events() const { return transcript_from(first); }
    std::vector<std::u16string> write_statuses() const {
        return {statuses.begin() + static_cast<std::ptrdiff_t>(first_status), statuses.end()};
    }

    // Number of port events logged before the write, used as the index of the write's first event.
    std::size_t first = 0;
    std::size_t first_status = 0;
    std::uint32_t at = 0;
};

TEST_F(WriteConfig, DefaultsAreSentByteForByteWithTheirPauses) {
    const auto steps = default_steps();
    // 5150 ms of pauses, 50 more for "23=1".
    ASSERT_EQ(total_pause(steps), 5150u + 50u);
    auto& w = program.window;
    w.write_button.click();

    // All 26 steps are expected. Only "24=0" has no pause, which leaves the 25 waits counted in
    // the next check.
    EXPECT_EQ(write_events(), write_transcript(at, device, steps, steps.size()));
    EXPECT_EQ(write_events().back().at_ms, at + 5200 + 25);  // 25 waits, each 1 ms over
    EXPECT_EQ(write_statuses(),
              (std::vector<std::u16string>{u"Writing ...... ", u"Write successful !"}));
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_TRUE(w.write_button.enabled());
    EXPECT_FALSE(host.serial().is_open());
    EXPECT_TRUE(program.link.line_buffer.empty());
    // The tracker's OK made the write count as successful, yet the count is back at 0 afterwards,
    // so it cannot confirm a later write.
    EXPECT_EQ(program.link.write_acknowledged, 0);
    // What the tracker stored, split writes joined and texts cut at their NUL.
    EXPECT_EQ(tracker->record("12"), "12=01");
    EXPECT_EQ(tracker->record("09"), "09=ORNIX");
    // Thirteen separate writes arrive as one line, because only the last of them carries the line
    // end.
    EXPECT_EQ(tracker->record("28"), "28=7111110100010001");
}

// Variants of the defaults: each changes the editor and, with it, some records.
TEST_F(WriteConfig, RecordFormsFollowTheirFields) {
    // `change` acts on the window after Load Default, and `expect` makes the matching alteration
    // to a copy of the default steps. `monitor` lists in order the texts that the write itself
    // puts there; left empty, it demands that the write does not touch that field.
    struct Case {
        const char* name;
        std::function<void(app::MainWindow&)> change;
        std::function<void(std::vector<Step>&)> expect;
        std::vector<std::u16string> monitor = {};  // texts monitor is given
        std::u16string status = u"Write successful !";
    };
    const Case cases[] = {
        {"24=1 pauses 50 ms", [](auto& w) { w.serial_ui_out.set_value(CheckBox::ticked); },
         [](auto& s) {
             // The pause matters as much as the digit: with 50 instead of 0, record 25 and all
             // after it go 51 ms later than with the defaults.
             step(s, "24") = {{"24=1\r\n"}, 50};
         }},
        {"no power button selected sends 23=0 without pause",
         [](auto& w) { w.tx_power.set_value(0, false); },
         [](auto& s) {
             // Dropping the pause of 50 brings record 24 and everything after it forward by 51 ms.
             step(s, "23") = {{"23=0\r\n"}, 0};
         }},
        {"offsets -45 and 45 pass",
         [](auto& w) {
             // The two ends of the accepted range. Each offset travels as one character, 80 plus
             // the value: -45 gives 35, which is '#', and 45 gives 125, which is '}'. The 'P' of
             // the defaults is 80, an offset of 0.
             w.longitude_offset.set_text(u"-45");
             w.latitude_offset.set_text(u"45");
         },
         [](auto& s) { step(s, "14").writes = {"14=0#}\r\n"}; }},
        {"greyed Digi Enable sends only the alias digit",
         [](auto& w) { w.digipeater.set_value(CheckBox::greyed); },
         [](auto& s) { step(s, "12").writes = {"1\r\n"}; }},
        {"greyed Auto Power off leaves record 13 out",
         [](auto& w) { w.auto_power_off.set_value(CheckBox::greyed); },
         [](auto& s) { step(s, "13").writes.clear(); }},
        {"virtual GPS sends the position and a NUL",
         [](auto& w) { w.virtual_gps.set_value(CheckBox::ticked); },
         [](auto& s) { step(s, "15").writes = {"15=1!3035.00N/11417.00ErPHG1010\0\r\n"s}; }},
        {"Path1 Non sends 25=0 with LF alone and the other paths as empty",
         [](auto& w) { w.path1.set_text(u"Non"); },
         [](auto& s) {
             // Once Path1 is "Non", records 26 and 27 also shrink to 0, although their fields were
             // not edited here. The pauses stay, so the three records keep their default times.
             step(s, "25").writes = {"25=0\n"};
             step(s, "26").writes = {"26=0\n"};
             step(s, "27").writes = {"27=0\n"};
         },
         {u"Non", u"WIDE2", u"WIDE3"}},
        {"Path2 Non",
         [](auto& w) { w.path2.set_text(u"Non"); },
         [](auto& s) {
             step(s, "26").writes = {"26=0\n"};
             step(s, "27").writes = {"27=0\n"};
         },
         {u"Non", u"WIDE3"}},
        {"Path3 empty",
         [](auto& w) {
             // Put there before the recorder is attached, so that the empty text given by the
             // write is a real change and shows up as the one expected entry.
             w.monitor.set_text(u"monitor");
             w.path3.set_text(u"");
         },
         [](auto& s) { step(s, "27").writes = {"27=0\n"}; },
         {u""}},
        {"unknown PTT delay and mode leave their records out",
         [](auto& w) {
             w.transmit_mode.set_text(u"Sometimes");
             w.decode_output.set_value(0, false);
         },
         [](auto& s) {
             // Both steps lose their bytes and keep their pauses: record 08 still follows record
             // 04 after three waits, 603 ms.
             step(s, "07").writes.clear();
             step(s, "03").writes.clear();
         }},
        // The tracker takes no record 28 without its line end, so the write is not confirmed.
        {"unknown unit sends record 28 without line end",
         [](auto& w) { w.distance_unit.set_text(u"ft"); },
         [](auto& s) { step(s, "28").writes.pop_back(); },
         {},
         u"Write failure , Please try again !"},
    };
    // Each case gets its own host, tracker and program, which hide the fixture's members of the
    // same names, so no change leaks into the next case. The folder is shared, and `device` is
    // still the fixture's; the port has to be COM1 for the two to agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualHost host;
        sim::VirtualTracker tracker;
        host.serial().connect(tracker);
        app::Program p(host, folder.path());
        auto& w = p.window;
        w.com_port.set_text(u"COM1");
        w.read_button.click();
        w.load_default_button.click();
        c.change(w);
        std::vector<std::u16string> monitor;
        // Attached after `change`, so edits made by the case itself are not recorded.
        w.monitor.on_change.connect([&] { monitor.push_back(w.monitor.text()); });
        const std::size_t begin = host.serial().transcript().size();
        const std::uint32_t start = host.now_ms();
        w.write_button.click();

        auto steps = default_steps();
        c.expect(steps);
        const auto& all = host.serial().transcript();
        EXPECT_EQ(
            std::vector<PortEvent>(all.begin() + static_cast<std::ptrdiff_t>(begin), all.end()),
            write_transcript(start, device, steps, steps.size()));
        EXPECT_EQ(monitor, c.monitor);
        EXPECT_EQ(w.status_line.caption(), c.status);
    }
}

// digi_alias (alias) and mic_e_message (MIC-E message) stay empty when the tracker reports neither
// record 12 nor 28: "12=0" goes without line end, record 28 is left out whole and the status
// line says so under the result.
TEST_F(WriteConfig, FieldsOutsideTheirListsAfterAReadWithoutTheirRecords) {
    // Load Default is not clicked here, as it would fill the two fields under test. The other
    // values come from the tracker's own records, and they are expected to give the same bytes as
    // the default steps.
    VirtualHost host;
    sim::TrackerOptions options;
    std::erase_if(options.records,
                  [](const std::string& r) { return r.starts_with("12") || r.starts_with("28"); });
    sim::VirtualTracker tracker(options);
    host.serial().connect(tracker);
    app::Program p(host, folder.path());
    auto& w = p.window;
    w.com_port.set_text(u"COM1");
    w.read_button.click();
    // Such a read is incomplete; what the write makes of the fields it left empty.
    ASSERT_EQ(p.last_outcome->kind, app::Outcome::Kind::incomplete);
    // An incomplete read leaves the button disabled, so it is enabled by hand to let the click
    // through.
    w.write_button.set_enabled(true);
    // The model rules grey Digi Enable until record 12 sets it.
    w.digipeater.set_value(CheckBox::clear);
    const std::size_t begin = host.serial().transcript().size();
    const std::uint32_t start = host.now_ms();
    w.write_button.click();

    auto steps = default_steps();
    step(steps, "12").writes = {"12=0"};
    // Only the bytes go; the 500 ms pause remains, so the port closes at the same time as after a
    // full write.
    step(steps, "28").writes.clear();
    const auto& all = host.serial().transcript();
    EXPECT_EQ(std::vector<PortEvent>(all.begin() + static_cast<std::ptrdiff_t>(begin), all.end()),
              write_transcript(start, device, steps, steps.size()));
    EXPECT_EQ(
        w.status_line.caption(),
        u"Write successful !\r\nRecord 28 left out: the MIC-E message \"\" is not in its list");
    // "12=0" and "13=0" arrived as one line.
    EXPECT_EQ(tracker.record("13"), "13=0");
}

// The checks run record by record in the course of the write, not up front. What precedes the bad
// field has already reached the tracker when the write stops, and the cases pin down how much that
// is.
TEST_F(WriteConfig, EachCheckStopsTheWriteBeforeItsRecord) {
    struct Case {
        const char* name;
        std::function<void(app::MainWindow&)> change;
        // Counts steps in sending order, not keys. The delay belongs to record 08, the seventh
        // step, so 6 steps go before it; record 16 is the fourteenth, hence 13 for the frequency.
        std::size_t records_sent;
        // Bytes that still go out after the full steps, with no pause before the port closes. The
        // offset cases need it: record 14 is sent with "PP", as for offsets of 0, and then the
        // write ends.
        std::vector<std::string> then_sent;
        std::u16string message;
    };
    const std::u16string offsets =
        u"Write Error , Longitude And Latitude Value Must be -45 ---45 Between";
    const Case cases[] = {
        {"two-character callsign",
         [](auto& w) { w.callsign.set_text(u"AB"); },
         0,
         {},
         u"Callsigh must be more than two character"},
        {"SSID not a number",
         [](auto& w) { w.ssid.set_text(u"x"); },
         0,
         {},
         u"Write Error , SSID Value Must be 0-15 ."},
        {"empty delay",
         [](auto& w) { w.delay_time.set_text(u""); },
         6,
         {},
         u"Write Error , Delay Time Value Must be 0000-9999 ."},
        {"offset 46",
         [](auto& w) { w.longitude_offset.set_text(u"46"); },
         11,
         {"14=0PP\r\n"},
         offsets},
        {"offset -46",
         [](auto& w) { w.latitude_offset.set_text(u"-46"); },
         11,
         {"14=0PP\r\n"},
         offsets},
        {"offset not a number",
         [](auto& w) { w.latitude_offset.set_text(u"N"); },
         11,
         {"14=0PP\r\n"},
         offsets},
        {"frequency 144.64",
         [](auto& w) { w.frequency.set_text(u"144.64"); },
         13,
         {},
         u"Write Error , Tx/Rx Value Must be xxx.xxxx ."},
        {"path1 of 7 characters",
         [](auto& w) { w.path1.set_text(u"WIDE1-1"); },
         22,
         {},
         u"PATH1 must be less  7 character"},
        {"path2 of 7 characters",
         [](auto& w) { w.path2.set_text(u"WIDE2-2"); },
         23,
         {},
         u"PATH2 must be less  7 character"},
        {"path3 of 7 characters",
         [](auto& w) { w.path3.set_text(u"TEMP1-1"); },
         24,
         {},
         u"PATH3 must be less  7 character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& w = program.window;
        // The program is shared by all cases, so the defaults are loaded again to undo the
        // previous case's bad value.
        w.load_default_button.click();
        c.change(w);
        const std::size_t begin = host.serial().transcript().size();
        const std::uint32_t start = host.now_ms();
        w.write_button.click();

        EXPECT_EQ(transcript_from(begin),
                  write_transcript(start, device, default_steps(), c.records_sent, c.then_sent));
        EXPECT_EQ(w.status_line.caption(), c.message);
        EXPECT_TRUE(w.read_button.enabled());
        EXPECT_TRUE(w.write_button.enabled());
        EXPECT_FALSE(host.serial().is_open());
    }
}

// A line beginning "OK" after the last record, while the port is open, confirms the write; one
// that came before it does not.
TEST_F(WriteConfig, AcknowledgementByAnyOkLineInAnyPause) {
    struct Case {
        const char* name;
        // Compared with the beginning of each single write, so "28=" matches the first piece of
        // record 28. Empty means that nothing is ever replied.
        std::string after;  // the write that the reply follows
        // Milliseconds from the matched write to the reply. After record 28 the port stays open
        // for 501 ms: 5 falls inside that wait, 600 after the close.
        std::uint32_t delay;
        std::string reply;
        bool acknowledged;
    };
    const Case cases[] = {
        {"no reply", "", 0, "", false},
        {"OK after record 28", "28=", 5, "OK\r\n", true},
        {"OK without line end after record 28", "28=", 5, "OK", true},
        {"OKAY after record 28", "28=", 5, "OKAY\r\n", true},
        {"OK after record 27 only", "27=", 5, "OK\r\n", false},
        {"OK after record 01 only", "01=", 5, "OK", false},
        {"lower-case ok", "28=", 5, "ok\r\n", false},
        {"OK after the port closed", "28=", 600, "OK\r\n", false},
        {"OK inside a longer line", "28=", 5, "SAYS OK\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& w = program.window;
        // Takes the place of the simulated tracker, whose own OK would confirm every case. The
        // callback holds a reference to `c`, which stays valid because the array of cases outlives
        // the loop.
        host.serial().connect([&](VirtualSerialPort& port, const PortEvent& write) {
            if (!c.after.empty() && write.bytes.starts_with(c.after)) {
                port.arrive(write.at_ms + c.delay, c.reply);
            }
        });
        const std::size_t begin = host.serial().transcript().size();
        const std::uint32_t start = host.now_ms();
        // An OK left over from the GPRS page does not count.
        program.link.write_acknowledged = 1;
        w.write_button.click();
        // Runs the clock past the latest reply, the one at 600 ms, so that it is delivered within
        // its own case and the checks below show that it changes nothing.
        host.run_until(host.now_ms() + 1000);

        auto steps = default_steps();
        // The same transcript is expected whatever the reply: an OK neither shortens a pause nor
        // ends the write early.
        EXPECT_EQ(transcript_from(begin), write_transcript(start, device, steps, steps.size()));
        EXPECT_EQ(w.status_line.caption(),
                  c.acknowledged ? u"Write successful !" : u"Write failure , Please try again !");
        EXPECT_EQ(program.link.write_acknowledged, 0);
    }
}

TEST_F(WriteConfig, PortThatCannotBeOpenedEndsTheWriteCleanly) {
    auto& w = program.window;
    host.serial().fail_open("Permission denied");
    w.write_button.click();

    // Not even an open event is logged when opening fails, so the list has to be empty rather than
    // hold an open and a close.
    EXPECT_TRUE(write_events().empty());
    const auto dev = base::from_utf8(device);
    EXPECT_EQ(w.status_line.caption(),
              u"ComPortCOM1 cannot be opened: " + dev + u": Permission denied");
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_TRUE(w.write_button.enabled());
}

TEST_F(WriteConfig, PortClosedUnderTheWriteEndsItWithoutFurtherWrites) {
    auto& w = program.window;
    // The device goes away in the pause after record 03.
    host.schedule(at + 1000, [&] { host.serial().vanish(); });
    // Record 03 is the fifth step, sent at `at` + 804, and its wait would last until `at` + 1005.
    // The device vanishes at `at` + 1000, inside that wait.
    w.write_button.click();

    auto expected = write_transcript(at, device, default_steps(), 5);
    // The five steps alone would put the close at `at` + 1005; it is logged at the moment the
    // device goes, and record 07 is never sent.
    expected.back() = close_at(at + 1000, 9600);
    EXPECT_EQ(write_events(), expected);
    EXPECT_EQ(w.status_line.caption(),
              u"Write failure , Please try again !\r\nCOM1: the device has gone away");
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_TRUE(w.write_button.enabled());
}

TEST_F(WriteConfig, SecondWriteStartedInsideTheFirstOnesPausesIsIgnored) {
    auto& w = program.window;
    // Load Default enables write_button again in the middle of the write.
    host.schedule(at + 1000, [&] {
        // Loading the defaults in mid-write leaves the remaining records as they are, since the
        // editor already held these values. Any difference in the transcript would thus come from
        // the second click.
        w.load_default_button.click();
        w.write_button.click();
    });
    w.write_button.click();

    const auto steps = default_steps();
    // One open, one close and each record once, at unchanged times: the nested click neither sends
    // anything nor delays the write around it.
    EXPECT_EQ(write_events(), write_transcript(at, device, steps, steps.size()));
    EXPECT_EQ(w.status_line.caption(), u"Write successful !");
}

// After a read that did not bring every record, a write goes once every record it sends holds
// a value from the tracker, a file, the defaults or the user; otherwise it sends nothing.
TEST(WriteAfterIncompleteRead, SendsOnlyRecordsWithValuesOrNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> not_reported;
        std::vector<std::string> not_in_file;
        std::vector<std::string> not_sent;  // records the write leaves out
        std::u16string status;
    };
    // Between them the cases cover a record supplied by the file, one the write can do without,
    // and one it cannot. In the last, 07 was not reported either, but the file sets it, so the
    // refusal names 06 alone.
    const Case cases[] = {
        {"file sets every record", {"02", "03"}, {}, {}, u"Write successful !"},
        {"neither reports 02 and 03",
         {"02", "03"},
         {"02", "03"},
         {"02", "03"},
         u"Write successful !"},
        {"record 06 from nowhere",
         {"06", "07"},
         {"06"},
         {},
         u"Write refused, no value for records 06: the tracker did not report them. Load a "
         u"file or the defaults that set them."},
    };
    std::string file;
    // An empty optional means that the file was read; the size is capped at 1 MiB. Being an
    // ASSERT, it ends the test here rather than running the cases on an empty text.
    ASSERT_EQ(base::read_regular_file(std::string(ORNIX_TEST_DATA) + "/files/defaults.ini", 1 << 20,
                                      file),
              std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        VirtualHost host;
        sim::TrackerOptions options;
        // Builds a predicate that tells whether a line begins with one of the keys. It refers to
        // the caller's list without copying it, so the list must live as long as the predicate. An
        // empty list matches no line, and nothing is dropped.
        const auto keyed = [](const std::vector<std::string>& keys) {
            return [&keys](std::string_view line) {
                return std::any_of(keys.begin(), keys.end(),
                                   [&](const auto& k) { return line.starts_with(k); });
            };
        };
        std::erase_if(options.records, keyed(c.not_reported));
        sim::VirtualTracker tracker(options);
        host.serial().connect(tracker);
        app::Program p(host, folder.path());
        auto& w = p.window;
        w.com_port.set_text(u"COM1");
        w.read_button.click();
        ASSERT_EQ(p.last_outcome->kind, app::Outcome::Kind::incomplete);

        std::string lines;
        for (std::string_view rest = file; !rest.empty();) {
            const auto end = rest.find('\n');
            // Each piece keeps its line feed, and a last line without one is taken whole.
            // "02=4\n03=1" splits into 5 characters and then 4. A piece is never empty, so the
            // loop always moves on and ends.
            const auto line = rest.substr(0, end == rest.npos ? rest.size() : end + 1);
            if (!keyed(c.not_in_file)(line)) lines += line;
            rest.remove_prefix(line.size());
        }
        // The shortened file must still load without complaint, otherwise the result would reflect
        // a load problem rather than the record left out.
        ASSERT_EQ(app::load_bytes(w, "trial.ini", lines), app::LoadOutcome::clean);
        // The window enables Write Config once the file has set what it sends.
        app::enable_write_when_set(w);
        EXPECT_EQ(w.write_button.enabled(), c.status == u"Write successful !");
        const std::size_t begin = host.serial().transcript().size();
        const std::uint32_t start = host.now_ms();
        // Called directly instead of through the button, which is disabled in the refused case;
        // this way the write's own check is reached.
        app::write_config(p);

        EXPECT_EQ(w.status_line.caption(), c.status);
        const auto& all = host.serial().transcript();
        const std::vector<PortEvent> sent(all.begin() + static_cast<std::ptrdiff_t>(begin),
                                          all.end());
        if (c.status != u"Write successful !") {
            // A refusal comes before the port is opened, so there is no open or close event
            // either, unlike the checks that stop a write midway.
            EXPECT_TRUE(sent.empty());
            continue;
        }
        // The same record bytes and pauses as the defaults against a complete tracker; a record
        // left out keeps its pause.
        auto steps = default_steps();
        for (const auto& key : c.not_sent) step(steps, key).writes.clear();
        EXPECT_EQ(sent,
                  write_transcript(start, app::device_for_port(u"COM1"), steps, steps.size()));
    }
}

}  // namespace
}  // namespace ornix::test
