/*
 * Checks how the settings shown in a main window become a settings file and come back from one.
 * Save tests fill a window, usually from the defaults plus one edit, then compare the saved bytes
 * or a single record with a literal or a fixture. Load tests write bytes into a temporary folder,
 * load them into a window and look at the outcome, the controls, the status line and the monitor.
 * Defaults have to be loaded before an edit, because loading them afterwards would overwrite it.
 * The round trip test joins both directions. Windows and folders are local to a test or case,
 * while the replace fault hook is set outside them and has to be cleared by the test that sets it.
 */
#include "app/files/config_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/files/settings_compare.h"
#include "app/window/main_window.h"
#include "app/window/reactions.h"
#include "base/platform/files.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"
#include "domain/records/values.h"
#include "support/temp_folder.h"

namespace ornix::app {
namespace {

namespace fs = std::filesystem;
using app::MainWindow;
using base::CheckBox;
using test::differences;
using test::file_bytes;
using test::settings_of;
using test::TempFolder;
using test::write_bytes;

using Edit = std::function<void(MainWindow&)>;

// Window texts are UTF-16; turning them into UTF-8 lets the checks compare them with plain string
// literals and print them readably on failure.
std::string utf8(const std::u16string& text) {
    return base::to_utf8(text);
}

// Copies each piece into its own string, since the views point into bytes and a caller may pass a
// temporary that is gone before the lines are used, as file_line does.
std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    for_each_line(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The file's line for one record, or "<none>".
std::string file_line(const MainWindow& w, const char* key) {
    // Works on the text a save would produce, without touching the disk. The text is encoded to
    // the code page before splitting and each match is decoded again. The key is compared as a
    // prefix and the first match wins, so "01" finds "01=NOCALL9".
    for (const auto& line : split_lines(base::to_codepage(file_text(w)))) {
        if (line.starts_with(key)) return utf8(base::from_codepage(line));
    }
    return "<none>";
}

// Gives the raw bytes, including the NUL inside record 15, so comparisons cover line ends and
// record order too.
std::string fixture(const char* name) {
    return file_bytes(fs::path(ORNIX_TEST_DATA) / "files" / name);
}

// Pins the whole file byte for byte: a change to the defaults, to a record's form or to the order
// of records needs the fixture changed with it.
TEST(ConfigFileSave, DefaultsGiveTheHandWrittenFile) {
    TempFolder folder;
    MainWindow w;
    app::load_defaults(w);
    const fs::path file = folder.path() / "defaults.ini";

    // A fatal check, because there would be no file to compare after a failed save.
    ASSERT_TRUE(save_to_path(w, file));

    EXPECT_EQ(file_bytes(file), fixture("defaults.ini"));
    EXPECT_EQ(utf8(w.status_line.caption()), "Default Load Successed");  // a save shows nothing
    // Only the file itself is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// Checks one record per case, so a failure names the rule that broke rather than a difference
// somewhere in the whole file.
TEST(ConfigFileSave, RecordsInTheirFileForm) {
    struct Case {
        const char* name;
        Edit edit;
        const char* key;
        // A std::string rather than a char pointer, because the expected form of record 15
        // contains a NUL that would end a C string early.
        std::string line;
    };
    // The SSID takes one character, counted up from '0': 12 gives 48 + 12 = 60, which is '<'. A
    // single digit therefore stands for itself.
    const Case cases[] = {
        {"SSID 12 is one character", [](MainWindow& w) { w.ssid.set_text(u"12"); }, "01",
         "01=NOCALL<"},
        {"short callsign padded to 6",
         [](MainWindow& w) {
             // AB1 is filled with three spaces to six characters, which keeps the SSID in the
             // seventh place, where it also stands after a full callsign.
             w.callsign.set_text(u"AB1");
             w.ssid.set_text(u"7");
         },
         "01", "01=AB1   7"},
        {"no SSID, nothing after the callsign", [](MainWindow& w) { w.ssid.set_text(u""); }, "01",
         "01=NOCALL"},
        {"virtual GPS clear: text and NUL",
         [](MainWindow& w) { w.virtual_gps_report.set_text(u"!abc"); }, "15",
         std::string("15=0!abc\0", 9)},
        {"virtual GPS ticked: text and NUL",
         [](MainWindow& w) {
             // The tick changes just the digit after the equals sign; the report is written in
             // both states. The length 9 is spelled out because the literal contains a NUL: 3 for
             // "15=", 1 for the tick, 4 for "!abc" and 1 for the NUL.
             w.virtual_gps.set_value(CheckBox::ticked);
             w.virtual_gps_report.set_text(u"!abc");
         },
         "15", std::string("15=1!abc\0", 9)},
        {"offsets -45 and 45",
         [](MainWindow& w) {
             // After the tick come longitude and latitude, one character each, with 80 added to
             // the value: -45 gives 35, '#', and 45 gives 125, '}'. The two ends of the range are
             // used so that a shifted base or swapped order shows.
             w.map_offset.set_value(CheckBox::ticked);
             w.longitude_offset.set_text(u"-45");
             w.latitude_offset.set_text(u"45");
         },
         "14", "14=1#}"},
        {"Path1 Non", [](MainWindow& w) { w.path1.set_text(u"Non"); }, "25", "25=0"},
        {"Path1 empty", [](MainWindow& w) { w.path1.set_text(u""); }, "25", "25=0"},
        {"Path2 written even when disabled",
         [](MainWindow& w) {
             // The path name is filled to six characters like a callsign, followed by the hop
             // count, hence the space in "WIDE2 1". Disabling the control must not drop its
             // record.
             w.path1.set_text(u"Non");  // disables Path2 and Path3
         },
         "26", "26=WIDE2 1"},
        {"backlight and unit as shown",
         [](MainWindow& w) {
             w.backlight.set_text(u"30");
             w.distance_unit.set_text(u"mi");
         },
         "28",
         "28=711111010001030"
         "2"},
        {"unknown unit falls back to km", [](MainWindow& w) { w.distance_unit.set_text(u"miles"); },
         "28", "28=7111110100010ONkm"},
        {"GPRS records",
         [](MainWindow& w) {
             // Here the SSID is written in decimal after a hyphen, unlike the single character in
             // record 01. Passcode and server are set as well, but this case compares record 29
             // alone; their values are checked by the round trip.
             w.gprs_callsign.set_text(u"AB1CDE");
             w.gprs_ssid.set_text(u"10");
             w.passcode.set_text(u"12345");
             w.server.set_text(u"rotate.aprs.net");
         },
         "29", "29=AB1CDE-10"},
    };
    for (const Case& c : cases) {
        // A new window per case keeps one edit from reaching the next case.
        MainWindow w;
        app::load_defaults(w);
        c.edit(w);
        EXPECT_EQ(file_line(w, c.key), c.line) << c.name;
    }
}

TEST(ConfigFileSave, GreyedDigiEnableIsSavedTicked) {
    MainWindow w;
    app::load_defaults(w);
    // This record puts the tick box into its third state. The file has no form for that state, so
    // a save writes it as 1, the first digit after "12=". The assertion below makes sure the box
    // really is greyed before the saved form is judged.
    domain::apply_line(w, u"00=AXXXT", domain::FailurePolicy::stop_at_first);
    ASSERT_EQ(w.digipeater.value(), CheckBox::greyed);
    EXPECT_EQ(file_line(w, "12"), "12=11");
}

TEST(ConfigFileSave, FailedChecksLeaveTheExistingFileAndSayWhy) {
    struct Case {
        const char* name;
        Edit edit;
        const char* message;
    };
    // The values sit just past a rule. "144.64MH" has the eight characters of xxx.xxxx, so its
    // length alone cannot get it refused; the paths have seven characters where six fit; 46 is the
    // first offset beyond 45, which the record test saves.
    const Case cases[] = {
        {"frequency too short", [](MainWindow& w) { w.frequency.set_text(u"144.64"); },
         "Write Error , Tx/Rx Value Must be xxx.xxxx ."},
        {"frequency not a number", [](MainWindow& w) { w.frequency.set_text(u"144.64MH"); },
         "Write Error , Tx/Rx Value Must be xxx.xxxx ."},
        {"Path1 of 7 characters", [](MainWindow& w) { w.path1.set_text(u"WIDE1-1"); },
         "PATH1 must be less  7 character"},
        {"Path3 of 7 characters", [](MainWindow& w) { w.path3.set_text(u"ABCDEFG"); },
         "PATH3 must be less  7 character"},
        {"offset out of range", [](MainWindow& w) { w.longitude_offset.set_text(u"46"); },
         "Write Error , Longitude And Latitude Value Must be -45 ---45 Between"},
        {"offset not a number", [](MainWindow& w) { w.latitude_offset.set_text(u"x"); },
         "Write Error , Longitude And Latitude Value Must be -45 ---45 Between"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / "mine.ini";
        // Known old contents make it visible if a refused save had already emptied or partly
        // rewritten the file.
        write_bytes(file, "old contents\r\n");
        MainWindow w;
        app::load_defaults(w);
        c.edit(w);

        EXPECT_FALSE(save_to_path(w, file)) << c.name;

        EXPECT_EQ(file_bytes(file), "old contents\r\n") << c.name;
        EXPECT_EQ(utf8(w.status_line.caption()), c.message) << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
            << c.name;
    }
}

TEST(ConfigFileSave, ReplacesAnExistingFileWhole) {
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";
    // An x left over from the long old file would show up in the byte comparison.
    write_bytes(file, std::string(5000, 'x'));
    // Owner-only access differs from what a newly created file usually gets, so finding it again
    // after the save shows that the permissions were carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    MainWindow w;
    app::load_defaults(w);

    ASSERT_TRUE(save_to_path(w, file));

    EXPECT_EQ(file_bytes(file), fixture("defaults.ini"));
#ifndef _WIN32  // Windows files have no permission bits to keep
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// Links, folder permissions and these reasons are the POSIX ones.
#ifndef _WIN32
TEST(ConfigFileSave, SavingThroughALinkKeepsTheLink) {
    TempFolder folder;
    // The target lies in a different folder from the link, so a save that simply put a new file in
    // the place of the path it was given would be noticed.
    fs::create_directory(folder.path() / "real");
    const fs::path real = folder.path() / "real" / "mine.ini";
    write_bytes(real, "old");
    const fs::path link = folder.path() / "link.ini";
    fs::create_symlink(real, link);
    MainWindow w;
    app::load_defaults(w);

    ASSERT_TRUE(save_to_path(w, link));

    // is_symlink looks at the link itself and does not follow it, so it turns false if the link
    // was replaced by a regular file. The next check shows that the new bytes reached the target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(file_bytes(real), fixture("defaults.ini"));
}

TEST(ConfigFileSave, AFolderThatCannotBeWrittenIsReported) {
    TempFolder folder;
    // A regular file used as the parent folder makes the save fail for every user, root included,
    // so no skip is needed as in the read-only test.
    write_bytes(folder.path() / "plain", "a file, not a folder");
    MainWindow w;
    app::load_defaults(w);

    EXPECT_FALSE(save_to_path(w, folder.path() / "plain" / "mine.ini"));

    EXPECT_EQ(utf8(w.status_line.caption()),
              "Cannot create mine.ini: " + (folder.path() / "plain").string() + " is not a folder");
}

TEST(ConfigFileSave, AReadOnlyFolderLeavesTheExistingFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";
    write_bytes(file, "old");
    // Without write permission on the folder no new entry can be made in it, although mine.ini
    // itself could still be written by its owner. The save has to fail without falling back to
    // writing the old file in place.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    MainWindow w;
    app::load_defaults(w);

    bool saved = save_to_path(w, file);
    // Given back before the checks, whatever the save returned, so that the folder's contents can
    // be deleted again.
    fs::permissions(folder.path(), fs::perms::owner_all);

    EXPECT_FALSE(saved);
    EXPECT_EQ(file_bytes(file), "old");
    EXPECT_EQ(utf8(w.status_line.caption()), "Cannot create mine.ini: Permission denied");
}
#endif

TEST(ConfigFileSave, AWriteThatFailsLeavesTheExistingFileAndSaysWhy) {
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";
    write_bytes(file, "old");
    // The hook answers with an error number for the step that should fail and with 0 for the steps
    // that should go on. Failing at the write step gives "Cannot write", whereas a failure to
    // create gives "Cannot create".
    base::set_replace_fault_hook([](base::ReplaceStep step, const fs::path&) {
        return step == base::ReplaceStep::write ? ENOSPC : 0;
    });
    MainWindow w;
    app::load_defaults(w);

    const bool saved = save_to_path(w, file);
    // Cleared straight after the save and ahead of the checks; a hook left in place would make
    // saves in later tests fail too.
    base::set_replace_fault_hook({});

    EXPECT_FALSE(saved);
    EXPECT_EQ(file_bytes(file), "old");
    EXPECT_EQ(utf8(w.status_line.caption()), "Cannot write mine.ini: No space left on device");
    // A count of one shows that the failed write left no partial file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(ConfigFileSave, RecordWithoutMicEMessageIsLeftOutAndNamed) {
    TempFolder folder;
    MainWindow w;  // a fresh window has no MIC-E message yet
    // Defaults are not loaded here, since they would supply the message. Frequency and offsets are
    // filled in by hand to get past the checks a save makes on them.
    w.frequency.set_text(u"144.6400");
    w.longitude_offset.set_text(u"0");
    w.latitude_offset.set_text(u"0");

    // A record that is left out does not make the save fail: it still returns true and the status
    // line tells what is absent.
    ASSERT_TRUE(save_to_path(w, folder.path() / "fresh.ini"));

    EXPECT_EQ(file_line(w, "28"), "<none>");
    EXPECT_NE(utf8(w.status_line.caption()).find("Record 28 left out"), std::string::npos);
}

TEST(ConfigFileLoad, SplitsLinesAtCarriageReturns) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A CR ends a line and takes one directly following LF with it; an LF elsewhere belongs to the
    // line. In "a\r\r\nb" the first CR ends "a", the CR LF then ends an empty line, and "b"
    // remains as a last line without an end. An end at the very end of the text adds no further
    // empty line.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\nc", {"a\nb", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {"\n"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}

TEST(ConfigFileLoad, EchoesEveryLineToTheMonitor) {
    TempFolder folder;
    const fs::path file = folder.path() / "defaults.ini";
    write_bytes(file, fixture("defaults.ini"));
    // No defaults are loaded, so a clean outcome means the records could be applied to a fresh
    // window.
    MainWindow w;

    ASSERT_EQ(load_from_path(w, file), LoadOutcome::clean);

    // The name, an empty line, then every line of the file; the NUL of record 15 is not shown.
    std::string expected = fixture("defaults.ini");
    std::erase(expected, '\0');
    // The fixture's bytes are compared directly with UTF-8 text, which holds as long as the
    // fixture, apart from the NUL, reads the same in both encodings.
    EXPECT_EQ(utf8(w.monitor.text()), file.string() + "\r\n\r\n" + expected);
    EXPECT_EQ(w.monitor.caret(), w.monitor.text().size());
}

TEST(ConfigFileLoad, RoundTripsGiveTheSameSettings) {
    struct Case {
        const char* name;
        Edit edit;
    };
    // Values in the second case differ from control to control where they could be mixed up, such
    // as the two volumes or the three hop counts.
    const Case cases[] = {
        {"defaults", [](MainWindow&) {}},
        {"everything changed",
         [](MainWindow& w) {
             w.callsign.set_text(u"AB1CDE");
             // Travels through the file as '?', 48 + 15 = 63, and has to come back as the two
             // digits.
             w.ssid.set_text(u"15");
             w.ptt_delay.set_text(u"1000ms");
             w.decode_output.set_value(2, true);
             w.mic_e.set_value(CheckBox::clear);
             w.symbol.set_text(u"k");
             w.symbol_table.set_text(u"\\");
             w.transmit_mode.set_text(u"Smart");
             w.delay_time.set_text(u"120");
             w.status_text.set_text(u"status with  two spaces");
             // The accented letters here and the Chinese unit further down are outside ASCII, so
             // they come back only if the code page is used the same way in both directions.
             w.comment.set_text(u"comment \u00e9\u00fc");
             w.digipeater.set_value(CheckBox::ticked);
             w.digi_alias.set_text(u"WIDE1+WIDE2+WIDE3");
             w.auto_power_off.set_value(CheckBox::ticked);
             w.map_offset.set_value(CheckBox::ticked);
             w.longitude_offset.set_text(u"-45");
             w.latitude_offset.set_text(u"45");
             w.virtual_gps.set_value(CheckBox::ticked);
             // The text has 20 characters, and the NUL after it must not come back as part of the
             // report.
             w.virtual_gps_report.set_text(
                 u"!4903.50N/07201.75W-");  // shorter than 27: the NUL follows
             w.frequency.set_text(u"439.1250");
             w.beep.set_value(CheckBox::clear);
             w.low_speed.set_text(u"5");
             w.slow_rate.set_text(u"1800");
             w.high_speed.set_text(u"90");
             w.fast_rate.set_text(u"60");
             w.turn_slope.set_text(u"255");
             w.turn_angle.set_text(u"20");
             w.turn_time.set_text(u"15");
             w.high_altitude.set_value(CheckBox::ticked);
             w.busy_wait.set_value(CheckBox::ticked);
             w.tx_volume.set_value(1);
             w.rx_volume.set_value(9);
             w.tx_power.set_value(1, true);
             w.serial_ui_out.set_value(CheckBox::ticked);
             w.path1.set_text(u"RELAY");
             w.path1_hops.set_text(u"2");
             w.path2.set_text(u"TRACE");
             w.path2_hops.set_text(u"3");
             w.path3.set_text(u"WIDE");
             w.path3_hops.set_text(u"7");
             w.mic_e_message.set_text(u"Emergency");
             w.voltage.set_value(CheckBox::clear);
             w.temperature.set_value(CheckBox::clear);
             w.tf_x.set_value(CheckBox::clear);
             w.squelch.set_value(8);
             w.blue_led.set_value(CheckBox::clear);
             w.telemetry.set_value(CheckBox::ticked);
             w.telemetry_every.set_text(u"15");
             w.time_slot.set_value(CheckBox::ticked);
             w.time_slot_second.set_text(u"30");
             w.dcd.set_value(CheckBox::ticked);
             w.backlight.set_text(u"90");
             w.distance_unit.set_text(u"\u516c\u91cc");
             w.gprs_callsign.set_text(u"AB1CDE");
             w.gprs_ssid.set_text(u"9");
             w.passcode.set_text(u"12345");
             w.server.set_text(u"euro.aprs2.net");
         }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / "round.ini";
        MainWindow saved;
        app::load_defaults(saved);
        c.edit(saved);
        ASSERT_TRUE(save_to_path(saved, file))
            << c.name << ": " << utf8(saved.status_line.caption());

        // Left without defaults on purpose: a record that was not written or not applied would
        // otherwise be hidden by a default value already in place.
        MainWindow loaded;
        EXPECT_EQ(load_from_path(loaded, file), LoadOutcome::clean)
            << c.name << ": " << utf8(loaded.status_line.caption());

        // The delay comes back in its shortest form: the defaults' "0030" reads as "30".
        auto expected = settings_of(saved);
        // Just the expected side is rewritten, so a load that kept the leading zeros would fail. A
        // value such as "120" stays as it is.
        for (auto& [control, value] : expected) {
            if (control == "delay_time")
                value = utf8(domain::shortest_decimal(base::from_utf8(value)));
        }
        // Comparing with an empty list, instead of asking whether the list is empty, makes a
        // failure print the differences.
        EXPECT_EQ(differences(settings_of(loaded), expected), std::vector<std::string>{}) << c.name;
    }
}

TEST(ConfigFileLoad, OddValuesAreSkippedAndTheFirstIsNamed) {
    TempFolder folder;
    const fs::path file = folder.path() / "odd.ini";
    // Line 3 has no SSID, line 4 an alias that is not in the list: both go on.
    write_bytes(file, "[PELTA]\r\n\r\n01=AB1\r\n12=10\r\n09=HELLO\r\n<end>\r\n");
    MainWindow w;
    app::load_defaults(w);

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::steps_skipped);

    EXPECT_EQ(utf8(w.callsign.text()), "AB1");
    // The record ends after the callsign, so the SSID keeps its default.
    EXPECT_EQ(utf8(w.ssid.text()), "9");
    // In "12=10" the 1 is applied and ticks the box, while the 0 selects no alias and leaves WIDE1
    // standing: one record can be applied in part.
    EXPECT_EQ(w.digipeater.value(), CheckBox::ticked);
    EXPECT_EQ(utf8(w.digi_alias.text()), "WIDE1");
    EXPECT_EQ(utf8(w.status_text.text()), "HELLO");
    EXPECT_EQ(utf8(w.status_line.caption()),
              "Some settings of odd.ini could not be applied, the first in line 3");
}

// A clean load or save takes away a failure text that still stands; one that another text has
// replaced stays replaced.
TEST(ConfigFileLoad, ACleanLoadOrSaveClearsAStaleFailureText) {
    TempFolder folder;
    const fs::path odd = folder.path() / "f9.ini";
    const fs::path good = folder.path() / "good.ini";
    write_bytes(odd, "[PELTA]\r\n01=AB1\r\n<end>\r\n");
    MainWindow w;
    app::load_defaults(w);
    ASSERT_TRUE(save_to_path(w, good));
    // The second action runs after odd.ini has set the callsign to AB1, so it rewrites good.ini
    // with that callsign. The file stays good for the last load.
    const std::function<void()> clean[] = {[&] { load_from_path(w, good); },
                                           [&] { save_to_path(w, good); }};
    for (const auto& action : clean) {
        EXPECT_EQ(load_from_path(w, odd), LoadOutcome::steps_skipped);
        // Without a failure text standing here, the empty caption after the action would prove
        // nothing.
        ASSERT_FALSE(w.status_line.caption().empty());
        action();
        EXPECT_EQ(utf8(w.status_line.caption()), "");
    }
    load_from_path(w, odd);
    // Takes the place of the failure text, so the clean load that follows has nothing of its own
    // to clear and must leave this text alone.
    w.show_status(u"Read successfully");
    load_from_path(w, good);
    EXPECT_EQ(utf8(w.status_line.caption()), "Read successfully");
}

TEST(ConfigFileLoad, LinesThatAreNoRecordsChangeNothing) {
    TempFolder folder;
    const fs::path file = folder.path() / "frame.ini";
    // One record of what the window holds already: without any, it is no settings file.
    write_bytes(file, "[PELTA]\r\n\r\n01=NOCALL9\r\n<end>\r\n\r\nnot a record\r\n1=x\r\n");
    MainWindow w;
    app::load_defaults(w);
    // Disabled beforehand so that a load which switches the button on would be noticed.
    w.write_button.set_enabled(false);
    const auto before = settings_of(w);

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::clean);

    EXPECT_EQ(differences(settings_of(w), before), std::vector<std::string>{});
    // The text from loading the defaults is no failure text, so a clean load leaves it.
    EXPECT_EQ(utf8(w.status_line.caption()), "Default Load Successed");
    EXPECT_EQ(utf8(w.tracker_version.caption()), "ORNIX Ver");
    EXPECT_FALSE(w.write_button.enabled());
}

TEST(ConfigFileLoad, LineEndsOfEveryKind) {
    TempFolder folder;
    const fs::path file = folder.path() / "ends.ini";
    // CR alone, CR LF, an LF alone inside a line, and a last line without an end.
    write_bytes(file, "16=439.1250\r09=a\nb\r\n10=last");
    MainWindow w;
    app::load_defaults(w);

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::clean);

    EXPECT_EQ(utf8(w.frequency.text()), "439.1250");
    // The LF does not end the line, so it stays inside the value.
    EXPECT_EQ(utf8(w.status_text.text()), "a\nb");
    EXPECT_EQ(utf8(w.comment.text()), "last");
}

TEST(ConfigFileLoad, WhatIsNotASettingsFileIsRefusedBeforeAnythingIsApplied) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases come close to a settings file without being one: "01" with no equals sign, and
    // keys 11 and 32, which have the shape of a record but do not count. The too large case starts
    // with a good record, so its size is the sole reason to refuse it: 8 bytes more than the
    // limit.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "root:x:0:0:root:/root:/bin/bash\n01 is not a record\r\n"},
        {"NUL only", std::string(64, '\0')},
        {"LF only", std::string(64, '\n')},
        {"key 11 and 32", "11=x\r\n32=x\r\n"},
        {"too large", "01=AB1\r\n" + std::string(kSettingsFileLimit, ' ')},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / "x.ini";
        write_bytes(file, c.bytes);
        MainWindow w;
        app::load_defaults(w);
        const auto before = settings_of(w);

        EXPECT_EQ(load_from_path(w, file), LoadOutcome::unreadable) << c.name;

        // For the too large file this also shows that its good first record was not applied before
        // the refusal.
        EXPECT_EQ(differences(settings_of(w), before), std::vector<std::string>{}) << c.name;
        const std::string expected = c.bytes.size() > kSettingsFileLimit
                                         ? "Cannot read x.ini: larger than 1048576 bytes"
                                         : "x.ini: not an ORNIX settings file";
        EXPECT_EQ(utf8(w.status_line.caption()), expected) << c.name;
    }
}

TEST(ConfigFileLoad, RecordsWithoutASectionLineStillLoad) {
    TempFolder folder;
    const fs::path file = folder.path() / "bare.ini";
    write_bytes(file, "16=439.1250");
    MainWindow w;

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::clean);
    EXPECT_EQ(utf8(w.frequency.text()), "439.1250");
}

TEST(ConfigFileLoad, TheMonitorKeepsItsBoundWithTheNewestLines) {
    TempFolder folder;
    const fs::path file = folder.path() / "long.ini";
    std::string bytes;
    // Each line has 13 bytes, 3 for "16=", 8 digits and the line end, so the file has 130000
    // bytes: more than the monitor keeps, yet well below the file size limit.
    for (int n = 0; n < 10000; ++n) bytes += "16=" + std::to_string(43910000 + n) + "\r\n";
    write_bytes(file, bytes);
    MainWindow w;

    // The frequencies have no decimal point, so the test does not ask for a clean load, just that
    // the file was not refused.
    EXPECT_NE(load_from_path(w, file), LoadOutcome::unreadable);

    // The monitor is filled exactly to its limit. The oldest text goes, and the last record,
    // 43910000 + 9999 = 43919999, is still at the end.
    EXPECT_EQ(w.monitor.text().size(), kMonitorLimit);
    EXPECT_TRUE(w.monitor.text().ends_with(u"16=43919999\r\n"));
    EXPECT_EQ(w.monitor.caret(), kMonitorLimit);
}

TEST(ConfigFileLoad, AMissingFileIsReported) {
    TempFolder folder;
    const fs::path file = folder.path() / "missing.ini";
    MainWindow w;
    app::load_defaults(w);
    const auto before = settings_of(w);

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::unreadable);

    EXPECT_EQ(differences(settings_of(w), before), std::vector<std::string>{});
    // The name and the empty line appear even though nothing could be read, so the monitor shows
    // which file was tried; the status line gives just the file name and the reason.
    EXPECT_EQ(utf8(w.monitor.text()), file.string() + "\r\n\r\n");
    EXPECT_EQ(utf8(w.status_line.caption()), "Cannot read missing.ini: No such file or directory");
}

}  // namespace
}  // namespace ornix::app
