#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogues/dialogues.h"
#include "app/files/file_actions.h"
#include "app/files/settings_compare.h"
#include "app/window/unset_fields.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"
#include "domain/settings/port_settings.h"
#include "support/scenario.h"

namespace ornix::test {
namespace {

std::vector<PortEvent> operator+(std::vector<PortEvent> a, const std::vector<PortEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

PortEvent setup_at(std::uint32_t at_ms) {
    return write_at(at_ms, 9600, "\r\nSETUP\r\n");
}
PortEvent disp_at(std::uint32_t at_ms) {
    return write_at(at_ms, 9600, "\r\nDISP\r\n");
}

std::u16string attempt_text(int n) {
    return u"Please restart ORNIX......Connection " + base::from_utf8(std::to_string(n)) +
           u"/30Times......";
}

constexpr std::u16string_view kNothingAnswered =
    u"No tracker answered: check the port and cable, switch the tracker off and on when asked, try "
    u"ornixcfg detect";

std::size_t backups(const app::Program& p) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(app::backups_folder(p), ec);
         !ec && it != std::filesystem::directory_iterator(); ++it) {
        ++n;
    }
    return n;
}

using ReadConfig = Scenario;

TEST_F(ReadConfig, TrackerAnsweringTheThirdSetupIsReadAfterAFourthSetupAndOneDisp) {
    connect({.answer_setup_at = 3});
    auto& w = program.window;
    w.read_button.click();

    // SETUP every 501 ms from 2206; the SE line arrives in the wait after the third, so the
    // fourth goes out and the first DISP right after it, 1503 ms after the first SETUP. The
    // port stays open for the DISP wait and one more.
    const auto expected =
        read_opening(1000) + std::vector<PortEvent>{setup_at(2206), setup_at(2707),
                                                    setup_at(3208), setup_at(3709),
                                                    disp_at(3709),  close_at(4711, 9600)};
    EXPECT_EQ(host.serial().transcript(), expected);
    EXPECT_EQ(statuses, (std::vector<std::u16string>{
                            u"ComPortCOM1 is Open , Connecting.....", attempt_text(1),
                            attempt_text(2), attempt_text(3), attempt_text(4),
                            u"Connection is successful\r\n", u"Read successfully"}));
    EXPECT_TRUE(w.write_button.enabled());
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_EQ(w.read_button.caption(), u"Read Config");
    EXPECT_FALSE(host.serial().is_open());
    EXPECT_TRUE(program.link.line_buffer.empty());
    EXPECT_EQ(program.link.connect_attempt, 4);
    EXPECT_EQ(program.link.disp_attempt, 1);

    // The records, the last one (29) included, reached the editor.
    EXPECT_EQ(w.tracker_version.caption(), u"AXYZT1.0");
    EXPECT_EQ(w.callsign.text(), u"NOCALL");
    EXPECT_EQ(w.ssid.text(), u"9");
    EXPECT_EQ(w.frequency.text(), u"144.6400");
    EXPECT_EQ(w.mic_e_message.text(), u"Off Duty");
    EXPECT_EQ(w.gprs_callsign.text(), u"NOCALL");

    // The fixed port settings were stored first, and the read left a backup.
    const auto ini = program.settings_file();
    EXPECT_EQ(domain::read_ini(domain::kPortSettingsSection, domain::kKeyPortNo, ini), u"COM1");
    EXPECT_EQ(domain::read_ini(domain::kPortSettingsSection, domain::kKeyBaudRate, ini), u"9600");
    EXPECT_EQ(domain::read_ini(domain::kPortSettingsSection, domain::kKeyInBuff, ini), u"2048");
    EXPECT_EQ(backups(program), 1u);
}

TEST_F(ReadConfig, TrackerThatNeverAnswersGetsThirtySetupsAndTheReadFails) {
    connect({.answer_setup_at = std::nullopt});
    auto& w = program.window;
    w.read_button.click();

    std::vector<PortEvent> expected = read_opening(1000);
    for (std::uint32_t n = 0; n < 30; ++n) expected.push_back(setup_at(2206 + 501 * n));
    // No wait after the thirtieth.
    expected.push_back(close_at(2206 + 501 * 29, 9600));
    EXPECT_EQ(host.serial().transcript(), expected);
    // Nothing answered at all: what to check, below the system's own text.
    EXPECT_EQ(w.status_line.caption(),
              attempt_text(30) + u"\r\nConnection fails\r\n" + std::u16string(kNothingAnswered));
    EXPECT_EQ(w.read_button.caption(), u"Read Config");
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_FALSE(w.write_button.enabled());
    EXPECT_FALSE(host.serial().is_open());
    EXPECT_EQ(backups(program), 0u);
}

TEST_F(ReadConfig, SetupAnsweredButNoRecordGivesFiveDispsAndFiveReadErrors) {
    connect({.answer_disp = false});
    auto& w = program.window;
    w.read_button.click();

    const auto transcript =
        read_opening(1000) +
        std::vector<PortEvent>{setup_at(2206), setup_at(2707),      setup_at(3208), setup_at(3709),
                               disp_at(3709),  disp_at(4210),       disp_at(4711),  disp_at(5212),
                               disp_at(5713),  close_at(6715, 9600)};
    EXPECT_EQ(host.serial().transcript(), transcript);
    std::u16string expected = u"Connection is successful\r\n";
    for (int i = 0; i < 5; ++i) expected += u"Read Error..Again  try  read..........";
    EXPECT_EQ(w.status_line.caption(), expected);
    EXPECT_FALSE(w.write_button.enabled());
    EXPECT_EQ(w.read_button.caption(), u"Read Config");
    EXPECT_FALSE(host.serial().is_open());
    EXPECT_EQ(program.link.setup_acknowledged, 0);
}

TEST_F(ReadConfig, PortTextNotBeginningWithComBecomesCom1BeforeAnythingIsStored) {
    connect();
    auto& w = program.window;
    // Case-sensitive: com3 is no COM name.
    for (const char16_t* text : {u"com3", u"tty"}) {
        const std::size_t first = host.serial().transcript().size();
        const std::uint32_t at = host.now_ms();
        w.com_port.set_text(text);
        w.read_button.click();
        EXPECT_EQ(w.com_port.text(), u"COM1");
        EXPECT_EQ(domain::read_ini(domain::kPortSettingsSection, domain::kKeyPortNo,
                                   program.settings_file()),
                  u"COM1");
        EXPECT_EQ(transcript_from(first).front(), open_at(at + 101, 4800, device));
    }
}

TEST_F(ReadConfig, PortTextsKeptAsTyped) {
    connect();
    auto& w = program.window;
    std::vector<std::u16string> texts = {u"COM12"};
#ifndef _WIN32
    texts.push_back(u"/dev/pts/7");
#endif
    for (const auto& text : texts) {
        std::size_t first = host.serial().transcript().size();
        w.com_port.set_text(text);
        w.read_button.click();
        EXPECT_EQ(w.com_port.text(), text);
        EXPECT_EQ(transcript_from(first).front().bytes, app::device_for_port(text));
    }
}

TEST_F(ReadConfig, PortThatCannotBeOpenedEndsTheReadCleanlyAfterTheReset) {
    connect();
    auto& w = program.window;
    w.load_default_button.click();  // Load Default fills every field
    w.tracker_version.set_caption(u"AXYZT1.0");
    host.serial().fail_open("No such file or directory");
    // The editor when the failure is told: the reset ran before the open.
    std::optional<Settings> at_failure;
    std::optional<std::vector<bool>> enabled_at_failure;
    w.status_line.on_update.connect([&] {
        if (w.status_line.caption().find(u"cannot be opened") == std::u16string::npos) return;
        at_failure = settings_of(w);
        enabled_at_failure.emplace();
        for (const base::Control* c : std::initializer_list<const base::Control*>{
                 &w.virtual_gps_report, &w.telemetry_every, &w.time_slot, &w.digi_alias}) {
            enabled_at_failure->push_back(c->enabled());
        }
    });
    w.read_button.click();

    EXPECT_TRUE(host.serial().transcript().empty());
    EXPECT_EQ(w.status_line.caption(), u"ComPortCOM1 cannot be opened: " + base::from_utf8(device) +
                                           u": No such file or directory");
    EXPECT_EQ(w.read_button.caption(), u"Read Config");
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_FALSE(host.serial().is_open());

    ASSERT_TRUE(at_failure);
    const auto field = [&](const char* name) {
        for (const auto& [control, state] : *at_failure) {
            if (control == name) return state;
        }
        ADD_FAILURE() << "no field " << name;
        return std::string();
    };
    for (const char* name :
         {"callsign",         "symbol",        "status_text",   "comment",
          "delay_time",       "low_speed",     "turn_time",     "telemetry_every",
          "time_slot_second", "frequency",     "ssid",          "path1",
          "path1_hops",       "path2",         "path2_hops",    "path3",
          "path3_hops",       "distance_unit", "transmit_mode", "longitude_offset",
          "latitude_offset",  "decode_output", "tx_power"}) {
        EXPECT_EQ(field(name), "") << name;
    }
    for (const char* name : {"mic_e", "digipeater", "beep", "map_offset", "auto_power_off",
                             "virtual_gps", "high_altitude", "busy_wait", "serial_ui_out",
                             "voltage", "temperature", "tf_x", "telemetry", "blue_led", "dcd"}) {
        EXPECT_EQ(field(name), "0") << name;
    }
    // The volume sliders cannot show 0: they rest at their lowest position.
    EXPECT_EQ(field("tx_volume"), std::to_string(w.tx_volume.min()));
    EXPECT_EQ(field("rx_volume"), std::to_string(w.rx_volume.min()));
    EXPECT_EQ(field("squelch"), "1");
    EXPECT_EQ(field("virtual_gps_report"), "!3035.00N/11417.00ErPHG1010");
    EXPECT_EQ(*enabled_at_failure, (std::vector<bool>{false, false, false, false}));
    // Fields outside the reset keep their contents.
    EXPECT_EQ(field("ptt_delay"), "300ms");
    EXPECT_EQ(field("mic_e_message"), "Off Duty");
    EXPECT_EQ(field("backlight"), "ON");
    EXPECT_EQ(field("symbol_table"), "/");
}

// The factory records with one replaced by its key.
std::vector<std::string> with_record(const std::string& record) {
    auto records = sim::factory_records();
    for (auto& r : records) {
        if (r.starts_with(record.substr(0, 3))) r = record;
    }
    return records;
}

// A read that brings no configuration costs nothing: the editor is back as it was before the
// click (every field, enabled state and caption, Write Config, the edits still marked as
// edits), and no backup is made of anything.
TEST(ReadConfigFailures, LeaveTheEditorAsItWas) {
    struct Case {
        const char* name;
        sim::TrackerOptions tracker;
        std::function<void(VirtualHost&, app::Program&)> arrange;
        app::Outcome::Kind outcome;
        bool loaded = true;  // the editor from a file, else as at start-up
    };
    constexpr std::uint32_t kDisp = 3709;  // the first DISP of a tracker answering the third SETUP
    const Case cases[] = {
        {"port cannot be opened",
         {},
         [](VirtualHost& h, app::Program&) { h.serial().fail_open("No such file or directory"); },
         app::Outcome::Kind::failed},
        {"nothing answers", {.answer_setup_at = std::nullopt}, nullptr, app::Outcome::Kind::failed},
        {"stopped",
         {.answer_setup_at = std::nullopt},
         [](VirtualHost& h, app::Program& p) {
             h.schedule(4000, [&p] { p.window.read_button.click(); });
         },
         app::Outcome::Kind::stopped},
        {"no record after DISP", {.answer_disp = false}, nullptr, app::Outcome::Kind::failed},
        {"device gone among the records",
         {},
         [](VirtualHost& h, app::Program&) {
             h.schedule(kDisp + 150, [&h] { h.serial().vanish(); });
         },
         app::Outcome::Kind::port_lost},
        // The GPRS login of record 29 came too: put back as it was, no passcode computed for it.
        {"device gone after the records",
         {.records = with_record("29=AB1CDE-12")},
         [](VirtualHost& h, app::Program& p) {
             h.schedule(kDisp + 900, [&h, &p] {
                 EXPECT_EQ(p.window.gprs_callsign.text(), u"AB1CDE");
                 h.serial().vanish();
             });
         },
         app::Outcome::Kind::port_lost},
        // Lists that take only their items showed none, and show none again.
        {"device gone among the records, nothing loaded before",
         {},
         [](VirtualHost& h, app::Program& p) {
             h.schedule(kDisp + 400, [&h, &p] {
                 EXPECT_EQ(p.window.ptt_delay.text(), u"300ms");
                 h.serial().vanish();
             });
         },
         app::Outcome::Kind::port_lost,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        VirtualHost host;
        sim::VirtualTracker tracker(c.tracker);
        host.serial().connect(tracker);
        app::Program p(host, folder.path());
        auto& w = p.window;
        w.com_port.set_text(u"COM1");
        // An editor from a file, with an edit on top.
        if (c.loaded) {
            w.load_default_button.click();
            w.tracker_version.set_caption(u"AXYZ41.0");
            app::mark_editor_clean(p);
            w.path1.set_text(u"");  // disables the path fields after it
        }
        w.callsign.set_text(u"DZ1ABC");
        // The GPRS login as a file brings it: no passcode computed for it.
        domain::apply_line(w, u"29=N0CALL-9", domain::FailurePolicy::stop_at_first);
        const Settings before = settings_of(w);
        const std::u16string version_before = w.tracker_version.caption();
        const std::u16string page_monitor_before = w.gprs_monitor.text();
        std::vector<bool> enabled_before;
        for (const base::Control* control : w.controls())
            enabled_before.push_back(control->enabled());
        if (c.arrange) c.arrange(host, p);
        const std::uint64_t revision_before = w.revision;

        const auto outcome = app::read_config(p);

        EXPECT_EQ(outcome.kind, c.outcome);
        EXPECT_GT(w.revision, revision_before);  // the reset ran
        EXPECT_EQ(differences(settings_of(w), before), std::vector<std::string>{});
        std::vector<bool> enabled_after;
        for (const base::Control* control : w.controls())
            enabled_after.push_back(control->enabled());
        EXPECT_EQ(enabled_after, enabled_before);
        EXPECT_EQ(w.tracker_version.caption(), version_before);
        EXPECT_EQ(w.gprs_monitor.text(), page_monitor_before);
        EXPECT_EQ(w.write_button.enabled(), c.loaded);
        EXPECT_TRUE(app::editor_modified(p));
        EXPECT_EQ(backups(p), 0u);
        EXPECT_FALSE(host.serial().is_open());
    }
}

// The marks of fields an incomplete read left without a value stand through a later read that
// brings nothing: Write Config still waits for a file or the defaults.
TEST_F(ReadConfig, AFailedReadKeepsTheMarksOfAnIncompleteOne) {
    sim::TrackerOptions options;
    std::erase_if(options.records, [](const std::string& r) { return r.starts_with("13="); });
    connect(options);
    auto& w = program.window;
    w.read_button.click();
    ASSERT_EQ(w.status_line.caption(), u"Read incomplete, records not received: 13");
    host.serial().fail_open("No such file or directory");
    w.read_button.click();

    EXPECT_FALSE(w.write_button.enabled());
    EXPECT_TRUE(w.read_incomplete);
    EXPECT_EQ(app::records_without_value(w), std::vector<int>{13});
}

TEST_F(ReadConfig, ClickWhileAnotherDialogueHoldsThePortClosesItAndReadsNothing) {
    connect();
    auto& w = program.window;
    app::start_port(program, app::Speed::baud9600);
    std::size_t first = host.serial().transcript().size();
    const std::uint32_t at = host.now_ms();
    w.callsign.set_text(u"N0CALL");
    std::vector<std::u16string> callsigns;
    w.callsign.on_change.connect([&] { callsigns.push_back(w.callsign.text()); });
    w.read_button.click();

    EXPECT_EQ(transcript_from(first), (std::vector<PortEvent>{close_at(at + 101, 9600)}));
    // Reset, then put back: no read started.
    EXPECT_EQ(callsigns, (std::vector<std::u16string>{u"", u"N0CALL"}));
    EXPECT_EQ(w.read_button.caption(), u"Read Config");
    EXPECT_TRUE(w.read_button.enabled());
}

// A model that lacks a feature does not report its record, and the model rules of record 00
// grey the feature: a read needs every other record the tracker reports.
TEST(ReadConfigModels, TheRecordsAReadNeedsFollowTheTrackersModel) {
    struct Case {
        const char* version;
        const char* left_out;
        std::u16string status;
    };
    const Case cases[] = {
        {"00=AXYZT1.0", "12", u"Read successfully"},  // no digipeater
        {"00=AXYZ41.0", "13", u"Read successfully"},  // no auto power-off
        {"00=AXYZ41.0", "", u"Read successfully"},
        {"00=AXYZT1.0", "13", u"Read incomplete, records not received: 13"},
        {"00=BXYZT1.0", "12", u"Read incomplete, records not received: 12"},
        {"00=AXYZT1.0", "12 14", u"Read incomplete, records not received: 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " without " + c.left_out);
        TempFolder folder;
        VirtualHost host;
        sim::TrackerOptions options;
        options.records.front() = c.version;
        std::erase_if(options.records, [&](const std::string& record) {
            return std::string_view(c.left_out).find(record.substr(0, 2)) != std::string::npos;
        });
        sim::VirtualTracker tracker(options);
        host.serial().connect(tracker);
        app::Program p(host, folder.path());
        p.window.com_port.set_text(u"COM1");
        p.window.read_button.click();
        EXPECT_EQ(p.window.status_line.caption(), c.status);
        // An incomplete read leaves Write Config waiting for a file or the defaults.
        EXPECT_EQ(p.window.write_button.enabled(), c.status == u"Read successfully");
    }
}

}  // namespace
}  // namespace ornix::test
