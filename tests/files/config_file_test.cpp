/*
 * Checks how the settings held in a MainWindow become an ini file and how such a file sets the
 * window again. A save test usually fills a window with load_defaults, edits a few controls and
 * calls save_to_path, while tests of single records look at file_text without touching the disk.
 * Load tests write a small file or take the fixture, call load_from_path and compare the controls
 * before and after. Besides the result value, the status text in Label19 and the monitor text in
 * TxtDisp are what a user would see, so they are checked too. Tests share no state: each makes its
 * own windows and temporary folders.
 */
#include "files/config_file.h"

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/main_window.h"
#include "config/apply.h"
#include "config/reactions.h"
#include "config/values.h"
#include "files/settings_compare.h"
#include "link/temp_folder.h"
#include "platform/text.h"

namespace ornix::files {
namespace {

namespace fs = std::filesystem;
using app::MainWindow;
using test::differences;
using test::file_bytes;
using test::settings_of;
using test::TempFolder;
using test::write_bytes;
using toolkit::CheckBox;

using Edit = std::function<void(MainWindow&)>;

// Narrow text lets the expectations use plain literals and makes a failed comparison print
// readably.
std::string utf8(const std::u16string& text) {
    return platform::to_utf8(text);
}

// The file's line for one record, or "<none>".
std::string file_line(const MainWindow& w, const char* key) {
    for (const auto& line : split_lines(file_text(w))) {
        if (line.starts_with(platform::from_utf8(key))) return utf8(line);
    }
    return "<none>";
}

// Read as raw bytes, so that line ends and the NUL in record 15 take part in the comparison.
std::string fixture(const char* name) {
    return file_bytes(fs::path(ORNIX_TEST_DATA) / "files" / name);
}

TEST(ConfigFileSave, DefaultsGiveTheHandWrittenFile) {
    TempFolder folder;
    MainWindow w;
    config::load_defaults(w);
    const fs::path file = folder.path() / "defaults.ini";

    ASSERT_TRUE(save_to_path(w, file));

    // The expected file was not produced by a save, so a mistake that saving and loading have in
    // common would still show here.
    EXPECT_EQ(file_bytes(file), fixture("defaults.ini"));
    // This text comes from load_defaults; finding it unchanged is the proof that the save wrote no
    // status of its own.
    EXPECT_EQ(utf8(w.Label19.caption()), "Default Load Successed");  // a save shows nothing
    // Only the file itself is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(ConfigFileSave, RecordsInTheirFileForm) {
    struct Case {
        const char* name;
        Edit edit;
        const char* key;
        // A std::string, not a char pointer, because record 15 ends in a NUL. Its length is given
        // by hand: "15=0!abc" is 8 characters and the NUL makes 9; without the length the string
        // would stop before the NUL and the case would expect too little.
        std::string line;
    };
    // Record 01 holds the callsign in six columns and then one character for the SSID, counted up
    // from '0': 7 gives '7', and 12 gives '<', twelve places after '0'. AB1 therefore needs three
    // spaces before its 7, or the SSID would land inside the callsign.
    const Case cases[] = {
        {"SSID 12 is one character", [](MainWindow& w) { w.Combo5.set_text(u"12"); }, "01",
         "01=NOCALL<"},
        {"short callsign padded to 6",
         [](MainWindow& w) {
             w.Text1.set_text(u"AB1");
             w.Combo5.set_text(u"7");
         },
         "01", "01=AB1   7"},
        {"no SSID, nothing after the callsign", [](MainWindow& w) { w.Combo5.set_text(u""); }, "01",
         "01=NOCALL"},
        {"virtual GPS clear: text and NUL", [](MainWindow& w) { w.Text2.set_text(u"!abc"); }, "15",
         std::string("15=0!abc\0", 9)},
        {"virtual GPS ticked: text and NUL",
         [](MainWindow& w) {
             // The tick is the first character after the equals sign, 1 here and 0 in the case
             // before; the text follows it directly.
             w.Check6.set_value(CheckBox::ticked);
             w.Text2.set_text(u"!abc");
         },
         "15", std::string("15=1!abc\0", 9)},
        {"offsets -45 and 45",
         [](MainWindow& w) {
             // Each offset becomes one character whose code is the value plus 80: -45 gives 35,
             // which is '#', and 45 gives 125, which is '}'. Combo6 comes first and Combo4 second,
             // so the two ends of the range also show a swapped order.
             w.Check4.set_value(CheckBox::ticked);
             w.Combo6.set_text(u"-45");
             w.Combo4.set_text(u"45");
         },
         "14", "14=1#}"},
        {"Path1 Non", [](MainWindow& w) { w.Combo1.set_text(u"Non"); }, "25", "25=0"},
        {"Path1 empty", [](MainWindow& w) { w.Combo1.set_text(u""); }, "25", "25=0"},
        {"Path2 written even when disabled",
         [](MainWindow& w) {
             w.Combo1.set_text(u"Non");  // disables Path2 and Path3
         },
         "26", "26=WIDE2 1"},
        {"backlight and unit as shown",
         [](MainWindow& w) {
             w.Combo16.set_text(u"30");
             w.Combo18.set_text(u"mi");
         },
         "28",
         "28=711111010001030"
         "2"},
        {"unknown unit falls back to km", [](MainWindow& w) { w.Combo18.set_text(u"miles"); }, "28",
         "28=7111110100010ONkm"},
        {"GPRS records",
         [](MainWindow& w) {
             // Unlike record 01, this record writes the SSID as a decimal number after a hyphen,
             // so 10 takes two characters.
             w.Text27.set_text(u"AB1CDE");
             w.Combo17.set_text(u"10");
             w.Text25.set_text(u"12345");
             w.Combo15.set_text(u"rotate.aprs.net");
         },
         "29", "29=AB1CDE-10"},
    };
    for (const Case& c : cases) {
        // A new window for each case keeps one edit from leaking into the next expectation.
        MainWindow w;
        config::load_defaults(w);
        c.edit(w);
        EXPECT_EQ(file_line(w, c.key), c.line) << c.name;
    }
}

TEST(ConfigFileSave, GreyedDigiEnableIsSavedTicked) {
    MainWindow w;
    config::load_defaults(w);
    // peizhi takes its input from line_buffer, so the line has to be there before the call. This
    // is the way the test gets the box into its third state.
    w.line_buffer = u"00=AXXXT";
    config::peizhi(w, config::FailurePolicy::stop_at_first);
    // Stops the test if the box is not greyed, since the next check would pass for a plainly
    // ticked box as well.
    ASSERT_EQ(w.Check2.value(), CheckBox::greyed);
    // The file knows two states for this box: greyed is written as 1, the same as ticked, and a
    // load turns 1 into ticked.
    EXPECT_EQ(file_line(w, "12"), "12=11");
}

TEST(ConfigFileSave, FailedChecksLeaveTheExistingFileAndSayWhy) {
    struct Case {
        const char* name;
        Edit edit;
        const char* message;
    };
    // The values sit just outside what is accepted. 144.64 is too short, while 144.64MH has the
    // eight characters of xxx.xxxx and fails only on its letters; WIDE1-1 is exactly 7 characters
    // long; 46 is one past the limit of 45 that the record cases above accept.
    const Case cases[] = {
        {"frequency too short", [](MainWindow& w) { w.Text3.set_text(u"144.64"); },
         "Write Error , Tx/Rx Value Must be xxx.xxxx ."},
        {"frequency not a number", [](MainWindow& w) { w.Text3.set_text(u"144.64MH"); },
         "Write Error , Tx/Rx Value Must be xxx.xxxx ."},
        {"Path1 of 7 characters", [](MainWindow& w) { w.Combo1.set_text(u"WIDE1-1"); },
         "PATH1 must be less  7 character"},
        {"Path3 of 7 characters", [](MainWindow& w) { w.Combo12.set_text(u"ABCDEFG"); },
         "PATH3 must be less  7 character"},
        {"offset out of range", [](MainWindow& w) { w.Combo6.set_text(u"46"); },
         "Write Error , Longitude And Latitude Value Must be -45 ---45 Between"},
        {"offset not a number", [](MainWindow& w) { w.Combo4.set_text(u"x"); },
         "Write Error , Longitude And Latitude Value Must be -45 ---45 Between"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / "mine.ini";
        // Known contents show that a refused save neither empties nor rewrites the file.
        write_bytes(file, "old contents\r\n");
        MainWindow w;
        config::load_defaults(w);
        c.edit(w);

        EXPECT_FALSE(save_to_path(w, file)) << c.name;

        EXPECT_EQ(file_bytes(file), "old contents\r\n") << c.name;
        EXPECT_EQ(utf8(w.Label19.caption()), c.message) << c.name;
        // Still one entry, so the refused save left no half-made file beside the old one.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
            << c.name;
    }
}

TEST(ConfigFileSave, ReplacesAnExistingFileWhole) {
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";
    // Long filler, so that writing over the start of the old file without cutting it off would
    // leave x's at the end and fail the byte comparison.
    write_bytes(file, std::string(5000, 'x'));
    // Rights narrower than a new file usually gets. They must survive the save, or a file its
    // owner had kept private would become readable by others.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    MainWindow w;
    config::load_defaults(w);

    ASSERT_TRUE(save_to_path(w, file));

    EXPECT_EQ(file_bytes(file), fixture("defaults.ini"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Links, folder permissions and these reasons are the POSIX ones.
#ifndef _WIN32
TEST(ConfigFileSave, SavingThroughALinkKeepsTheLink) {
    TempFolder folder;
    // The real file lives in another folder than the link. A save that put a new file in the
    // link's place would leave this one with its old bytes and turn the link into a plain file.
    fs::create_directory(folder.path() / "real");
    const fs::path real = folder.path() / "real" / "mine.ini";
    write_bytes(real, "old");
    const fs::path link = folder.path() / "link.ini";
    fs::create_symlink(real, link);
    MainWindow w;
    config::load_defaults(w);

    ASSERT_TRUE(save_to_path(w, link));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(file_bytes(real), fixture("defaults.ini"));
}

TEST(ConfigFileSave, AFolderThatCannotBeWrittenIsReported) {
    TempFolder folder;
    // A plain file used as a folder in the path makes creation fail for root as well, which
    // missing permissions would not.
    write_bytes(folder.path() / "plain", "a file, not a folder");
    MainWindow w;
    config::load_defaults(w);

    EXPECT_FALSE(save_to_path(w, folder.path() / "plain" / "mine.ini"));

    EXPECT_EQ(utf8(w.Label19.caption()), "Cannot create mine.ini: Not a directory");
}

TEST(ConfigFileSave, AReadOnlyFolderLeavesTheExistingFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";
    write_bytes(file, "old");
    // Read and execute still allow the folder to be listed and entered, but no entry can be
    // created in it. The save has to fail at that point, before it touches the existing file.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    MainWindow w;
    config::load_defaults(w);

    // The result is kept until the rights are restored: files in a folder can be deleted only
    // while it is writable, so the restoring must not wait behind a check.
    bool saved = save_to_path(w, file);
    fs::permissions(folder.path(), fs::perms::owner_all);

    EXPECT_FALSE(saved);
    EXPECT_EQ(file_bytes(file), "old");
    EXPECT_EQ(utf8(w.Label19.caption()), "Cannot create mine.ini: Permission denied");
}
#endif

TEST(ConfigFileSave, RecordWithoutMicEMessageIsLeftOutAndNamed) {
    TempFolder folder;
    MainWindow w;  // a fresh window has no MIC-E message yet
    // Without load_defaults these fields would not hold valid values, and the frequency and offset
    // checks would refuse the save before record 28 mattered.
    w.Text3.set_text(u"144.6400");
    w.Combo6.set_text(u"0");
    w.Combo4.set_text(u"0");

    // A record that cannot be formed does not fail the save: the result is true and the status
    // line names what is missing.
    ASSERT_TRUE(save_to_path(w, folder.path() / "fresh.ini"));

    EXPECT_EQ(file_line(w, "28"), "<none>");
    EXPECT_NE(utf8(w.Label19.caption()).find("Record 28 left out"), std::string::npos);
}

TEST(ConfigFileLoad, SplitsLinesAtCarriageReturns) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    // A carriage return ends a line and takes one line feed right after it along; a line feed
    // anywhere else stays in the text. In "a\r\r\nb" the first return ends "a", the second ends an
    // empty line and swallows the line feed, and "b" remains as a last line without an end.
    // Nothing is added after a final line end.
    const Case cases[] = {
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\rb\r", {u"a", u"b"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\r\nc", {u"a\nb", u"c"}},
        {u"a\r\r\nb", {u"a", u"", u"b"}},
        {u"a\r\n\r\n", {u"a", u""}},
        {u"\n", {u"\n"}},
        {u"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << utf8(c.text);
}

TEST(ConfigFileLoad, EchoesEveryLineToTheMonitor) {
    TempFolder folder;
    const fs::path file = folder.path() / "defaults.ini";
    write_bytes(file, fixture("defaults.ini"));
    MainWindow w;

    ASSERT_EQ(load_from_path(w, file), LoadOutcome::clean);

    // The name, an empty line, then every line of the file; the NUL of record 15 is not shown.
    std::string expected = fixture("defaults.ini");
    // The expected text is taken from the file itself, so the NUL has to go before the two can
    // match.
    std::erase(expected, '\0');
    EXPECT_EQ(utf8(w.TxtDisp.text()), file.string() + "\r\n\r\n" + expected);
    EXPECT_EQ(w.TxtDisp.caret(), w.TxtDisp.text().size());
}

TEST(ConfigFileLoad, RoundTripsGiveTheSameSettings) {
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"defaults", [](MainWindow&) {}},
        {"everything changed",
         [](MainWindow& w) {
             w.Text1.set_text(u"AB1CDE");
             w.Combo5.set_text(u"15");
             w.Combo2.set_text(u"1000ms");
             w.Option2.set_value(2, true);
             w.Check1.set_value(CheckBox::clear);
             w.Text4.set_text(u"k");
             w.Combo7.set_text(u"\\");
             w.Combo3.set_text(u"Smart");
             w.Text10.set_text(u"120");
             // The double space must come back as two, so neither saving nor loading may trim or
             // join blanks; the accented letters in the next field test the encoding of the file.
             w.Text6.set_text(u"status with  two spaces");
             w.Text7.set_text(u"comment \u00e9\u00fc");
             w.Check2.set_value(CheckBox::ticked);
             w.Combo8.set_text(u"WIDE1+WIDE2+WIDE3");
             w.Check5.set_value(CheckBox::ticked);
             w.Check4.set_value(CheckBox::ticked);
             w.Combo6.set_text(u"-45");
             w.Combo4.set_text(u"45");
             w.Check6.set_value(CheckBox::ticked);
             w.Text2.set_text(u"!4903.50N/07201.75W-");  // shorter than 27: the NUL follows
             w.Text3.set_text(u"439.1250");
             w.Check3.set_value(CheckBox::clear);
             w.Text8.set_text(u"5");
             w.Text9.set_text(u"1800");
             w.Text11.set_text(u"90");
             w.Text12.set_text(u"60");
             w.Text13.set_text(u"255");
             w.Text14.set_text(u"20");
             w.Text15.set_text(u"15");
             w.Check7.set_value(CheckBox::ticked);
             w.Check8.set_value(CheckBox::ticked);
             w.Slider2.set_value(1);
             w.Slider1.set_value(9);
             w.Option1.set_value(1, true);
             w.Check9.set_value(CheckBox::ticked);
             w.Combo1.set_text(u"RELAY");
             w.Combo9.set_text(u"2");
             w.Combo10.set_text(u"TRACE");
             w.Combo11.set_text(u"3");
             w.Combo12.set_text(u"WIDE");
             w.Combo13.set_text(u"7");
             w.Combo14.set_text(u"Emergency");
             w.Check10.set_value(CheckBox::clear);
             w.Check11.set_value(CheckBox::clear);
             w.Check12.set_value(CheckBox::clear);
             w.Slider3.set_value(8);
             w.Check15.set_value(CheckBox::clear);
             w.Check13.set_value(CheckBox::ticked);
             w.Text16.set_text(u"15");
             w.Check14.set_value(CheckBox::ticked);
             w.Text17.set_text(u"30");
             w.Check16.set_value(CheckBox::ticked);
             w.Combo16.set_text(u"90");
             // Coming back unchanged shows that this is a unit the save knows; unknown text would
             // be written as km and return as that.
             w.Combo18.set_text(u"\u516c\u91cc");
             w.Text27.set_text(u"AB1CDE");
             w.Combo17.set_text(u"9");
             w.Text25.set_text(u"12345");
             w.Combo15.set_text(u"euro.aprs2.net");
         }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / "round.ini";
        MainWindow saved;
        config::load_defaults(saved);
        c.edit(saved);
        ASSERT_TRUE(save_to_path(saved, file)) << c.name << ": " << utf8(saved.Label19.caption());

        // This window gets no defaults, so a setting that the file fails to carry shows as a
        // difference instead of being hidden by an equal default.
        MainWindow loaded;
        EXPECT_EQ(load_from_path(loaded, file), LoadOutcome::clean)
            << c.name << ": " << utf8(loaded.Label19.caption());

        // The delay comes back in its shortest form: the defaults' "0030" reads as "30".
        auto expected = settings_of(saved);
        for (auto& [control, value] : expected) {
            // The 120 of the second case is already in its shortest form and passes through
            // unchanged.
            if (control == "Text10")
                value = utf8(config::shortest_decimal(platform::from_utf8(value)));
        }
        // Comparing with an empty list makes a failure print the settings that differ.
        EXPECT_EQ(differences(settings_of(loaded), expected), std::vector<std::string>{}) << c.name;
    }
}

TEST(ConfigFileLoad, OddValuesAreSkippedAndTheFirstIsNamed) {
    TempFolder folder;
    const fs::path file = folder.path() / "odd.ini";
    // Line 3 has no SSID, line 4 an alias that is not in the list: both go on.
    write_bytes(file, "[PELTA]\r\n\r\n01=AB1\r\n12=10\r\n09=HELLO\r\n<end>\r\n");
    MainWindow w;
    config::load_defaults(w);

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::steps_skipped);

    EXPECT_EQ(utf8(w.Text1.text()), "AB1");
    EXPECT_EQ(utf8(w.Combo5.text()), "9");
    EXPECT_EQ(w.Check2.value(), CheckBox::ticked);
    EXPECT_EQ(utf8(w.Combo8.text()), "WIDE1");
    EXPECT_EQ(utf8(w.Text6.text()), "HELLO");
    EXPECT_EQ(utf8(w.Label19.caption()),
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
    config::load_defaults(w);
    ASSERT_TRUE(save_to_path(w, good));
    // Both actions run in one window, each after a fresh failure. The save rewrites good.ini from
    // the window's current settings, and the load at the end of the test relies on that file still
    // applying without a skipped step.
    const std::function<void()> clean[] = {[&] { load_from_path(w, good); },
                                           [&] { save_to_path(w, good); }};
    for (const auto& action : clean) {
        EXPECT_EQ(load_from_path(w, odd), LoadOutcome::steps_skipped);
        ASSERT_FALSE(w.Label19.caption().empty());
        action();
        EXPECT_EQ(utf8(w.Label19.caption()), "");
    }
    load_from_path(w, odd);
    w.show_status(u"Read successfully");
    load_from_path(w, good);
    EXPECT_EQ(utf8(w.Label19.caption()), "Read successfully");
}

TEST(ConfigFileLoad, LinesThatAreNoRecordsChangeNothing) {
    TempFolder folder;
    const fs::path file = folder.path() / "frame.ini";
    // The last line looks almost like a record, but its key has one digit where records have two.
    write_bytes(file, "[PELTA]\r\n\r\n<end>\r\n\r\nnot a record\r\n1=x\r\n");
    MainWindow w;
    config::load_defaults(w);
    // Disabled beforehand, so that a load which enabled the button without having applied a record
    // would be noticed.
    w.Command2.set_enabled(false);
    const auto before = settings_of(w);

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::clean);

    EXPECT_EQ(differences(settings_of(w), before), std::vector<std::string>{});
    EXPECT_EQ(utf8(w.Label19.caption()), "Default Load Successed");
    EXPECT_EQ(utf8(w.Label17.caption()), "ORNIX Ver");
    EXPECT_FALSE(w.Command2.enabled());
}

TEST(ConfigFileLoad, LineEndsOfEveryKind) {
    TempFolder folder;
    const fs::path file = folder.path() / "ends.ini";
    // CR alone, CR LF, an LF alone inside a line, and a last line without an end.
    write_bytes(file, "16=439.1250\r09=a\nb\r\n10=last");
    MainWindow w;
    config::load_defaults(w);

    // The file has no heading, no <end> and just three records, yet the load is clean: records
    // that are absent do not count as skipped.
    EXPECT_EQ(load_from_path(w, file), LoadOutcome::clean);

    EXPECT_EQ(utf8(w.Text3.text()), "439.1250");
    EXPECT_EQ(utf8(w.Text6.text()), "a\nb");
    EXPECT_EQ(utf8(w.Text7.text()), "last");
}

TEST(ConfigFileLoad, AMissingFileIsReported) {
    TempFolder folder;
    const fs::path file = folder.path() / "missing.ini";
    MainWindow w;
    config::load_defaults(w);
    const auto before = settings_of(w);

    EXPECT_EQ(load_from_path(w, file), LoadOutcome::unreadable);

    EXPECT_EQ(differences(settings_of(w), before), std::vector<std::string>{});
    // The name and the empty line are shown even though nothing could be read, so the monitor
    // tells which file was tried.
    EXPECT_EQ(utf8(w.TxtDisp.text()), file.string() + "\r\n\r\n");
    EXPECT_EQ(utf8(w.Label19.caption()), "Cannot read missing.ini: No such file or directory");
}

}  // namespace
}  // namespace ornix::files
