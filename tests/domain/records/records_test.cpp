/*
 * Checks how the settings in a MainWindow become numbered records, in the form sent to the tracker
 * and the form kept in a file, and which values the write checks turn away. The tests load
 * defaults, change a few controls and read records through two helpers: line gives the text
 * without its line end, writes gives the exact pieces to send. A window without defaults stands
 * for one where nothing is chosen. Changes to a window last until the end of its test, so the
 * order of steps matters.
 */
#include "domain/records/layout.h"

#include <gtest/gtest.h>

#include "app/window/main_window.h"
#include "app/window/reactions.h"
#include "base/platform/text.h"

namespace ornix::domain {
namespace {

using app::MainWindow;
using base::CheckBox;

std::string line(const MainWindow& w, int key, Form form) {
    auto l = record_line(w, key, form);
    return l ? base::to_utf8(*l) : "<none>";
}

// Brackets mark where each piece begins and ends, so line ends and splits are compared exactly: ""
// means no piece at all, "[26=0\n]" one piece that ends in LF.
std::string writes(const MainWindow& w, int key) {
    std::string out;
    for (const auto& piece : encode_record(w, key, Form::tracker)) {
        out += '[';
        out += base::to_utf8(piece);
        out += ']';
    }
    return out;
}

TEST(RecordEncoding, DefaultsEncodeAsTheTrackerExpects) {
    MainWindow w;
    load_defaults(w);
    struct Case {
        int key;
        const char* tracker;
    };
    const Case cases[] = {
        {1, "01=NOCALL9"},  {2, "02=4"},
        {3, "03=1"},        {4, "04=1"},
        {6, "06=>/"},       {7, "07=3"},
        {8, "08=0030"},     {14, "14=0PP"},
        {15, "15=0"},       {16, "16=144.6400"},
        {17, "17=1"},       {18, "18=0100300060010240028005"},
        {21, "21=6"},       {22, "22=8"},
        {23, "23=1"},       {24, "24=0"},
        {25, "25=WIDE1 1"}, {26, "26=WIDE2 1"},
        {27, "27=WIDE3 1"}, {28, "28=7111110100010001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line(w, c.key, Form::tracker), c.tracker) << "record " << c.key;
    }
    // Record 09 carries a NUL.
    EXPECT_EQ(writes(w, 9), std::string("[09=ORNIX") + '\0' + "\r\n]");
    // The smart-beaconing value is 22 characters.
    EXPECT_EQ(record_line(w, 18, Form::tracker)->size(), 3u + 22u);
}

TEST(RecordEncoding, CharacterCodedNumbers) {
    MainWindow w;
    load_defaults(w);
    struct Case {
        const char16_t* ssid;
        const char* line01;
    };
    // The SSID is sent as one character, '0' plus its value: 12 gives '<' (48 + 12 = 60) and 15
    // gives '?' (63).
    for (Case c : {Case{u"12", "01=NOCALL<"}, Case{u"7", "01=NOCALL7"}, Case{u"0", "01=NOCALL0"},
                   Case{u"15", "01=NOCALL?"}}) {
        w.ssid.set_text(c.ssid);
        EXPECT_EQ(line(w, 1, Form::tracker), c.line01);
    }
    // A short callsign is padded with spaces to six characters, which keeps the SSID character in
    // seventh place.
    w.callsign.set_text(u"AB1");
    w.ssid.set_text(u"9");
    EXPECT_EQ(line(w, 1, Form::tracker), "01=AB1   9");

    struct Offsets {
        const char16_t* lon;
        const char16_t* lat;
        const char* line14;
    };
    // Each offset becomes the character with code 80 plus its value, longitude first: -45 gives
    // '#' (35), 45 gives '}' (125) and 0 gives 'P' (80).
    for (Offsets o : {Offsets{u"-45", u"45", "14=0#}"}, Offsets{u"0", u"0", "14=0PP"}}) {
        w.longitude_offset.set_text(o.lon);
        w.latitude_offset.set_text(o.lat);
        EXPECT_EQ(line(w, 14, Form::tracker), o.line14);
        EXPECT_FALSE(check_offsets(w));
    }
    // One past the largest offset accepted above. Text that is not a number is refused as well.
    w.longitude_offset.set_text(u"46");
    EXPECT_TRUE(check_offsets(w));
    w.longitude_offset.set_text(u"x");
    EXPECT_TRUE(check_offsets(w));
}

TEST(RecordEncoding, TrackerAndFileFormsDiffer) {
    MainWindow w;
    load_defaults(w);
    w.digipeater.set_value(CheckBox::greyed);
    w.backlight.set_text(u"ON");
    w.distance_unit.set_text(u"miles");
    w.path2.set_text(u"Non");

    // A greyed digipeater box sends only the alias digit; the file saves it as ticked.
    EXPECT_EQ(writes(w, 12), "[1\r\n]");
    EXPECT_EQ(line(w, 12, Form::file), "12=11");
    // Backlight "ON" is "00" on the line but stays "ON" in a file; an unknown unit sends
    // nothing (no line end) but falls back to "km" in a file.
    EXPECT_EQ(line(w, 28, Form::tracker), "28=711111010001000");
    // Both forms share the first 13 digits. The tracker line adds two characters for the backlight
    // and none for the unit, 15 in all, where the defaults give 16.
    EXPECT_EQ(line(w, 28, Form::file), "28=7111110100010ONkm");
    // Short path lines end with LF alone on the line.
    EXPECT_EQ(writes(w, 26), "[26=0\n]");
    EXPECT_EQ(line(w, 26, Form::file), "26=0");
    EXPECT_EQ(writes(w, 15), "[15=0\n]");
    EXPECT_EQ(line(w, 15, Form::file), std::string("15=0!3035.00N/11417.00ErPHG1010") + '\0');
    EXPECT_EQ(line(w, 9, Form::file), "09=ORNIX");

    // With Path2 disabled, the tracker gets "no element" while the file keeps the text.
    w.path2.set_text(u"WIDE2");
    w.path2.set_enabled(false);
    EXPECT_EQ(writes(w, 26), "[26=0\n]");
    EXPECT_EQ(line(w, 26, Form::file), "26=WIDE2 1");

    // An alias outside the table sends "12=0" with no line end.
    w.digipeater.set_value(CheckBox::clear);
    w.digi_alias.set_enabled(true);
    // No defaults are loaded here, so the lists have no choice made in them.
    MainWindow fresh;
    EXPECT_EQ(writes(fresh, 12), "[12=0]");
    EXPECT_EQ(line(fresh, 12, Form::file), "12=00");
    // Nothing chosen: no record at all.
    EXPECT_EQ(writes(fresh, 2), "");
    EXPECT_EQ(writes(fresh, 3), "");
    EXPECT_EQ(writes(fresh, 7), "");
    // A record can have a value even in such a window, unlike 2, 3 and 7 above.
    EXPECT_EQ(line(fresh, 23, Form::tracker), "23=0");
}

TEST(RecordEncoding, ARecordNeverLosesItsKey) {
    MainWindow w;
    load_defaults(w);
    EXPECT_FALSE(check_mic_e_message(w));
    MainWindow fresh;  // no MIC-E message chosen
    // Without a message both forms drop the whole record rather than give a line with a gap in it,
    // and the check reports the missing choice.
    EXPECT_TRUE(encode_record(fresh, 28, Form::tracker).empty());
    EXPECT_FALSE(record_line(fresh, 28, Form::file));
    EXPECT_TRUE(check_mic_e_message(fresh));
}

// A check gives nothing for a value it accepts and otherwise the message, which is compared letter
// by letter, spacing included.
TEST(RecordEncoding, WriteChecks) {
    MainWindow w;
    load_defaults(w);
    EXPECT_FALSE(check_callsign(w));
    EXPECT_FALSE(check_delay(w));
    EXPECT_FALSE(check_frequency(w));
    EXPECT_FALSE(check_ssid(w));

    w.callsign.set_text(u"AB");
    EXPECT_EQ(check_callsign(w), u"Callsigh must be more than two character");
    w.delay_time.set_text(u"");
    EXPECT_EQ(check_delay(w), u"Write Error , Delay Time Value Must be 0000-9999 .");
    // Two places are too few. "144.640A" below has the right length but ends in a letter, so
    // length alone is not enough.
    w.frequency.set_text(u"144.64");
    EXPECT_EQ(check_frequency(w), u"Write Error , Tx/Rx Value Must be xxx.xxxx .");
    w.frequency.set_text(u"144.640A");
    EXPECT_TRUE(check_frequency(w));
    w.ssid.set_text(u"x");
    EXPECT_EQ(check_ssid(w), u"Write Error , SSID Value Must be 0-15 .");
    // Seven characters, where the limit is fewer than seven. Path 1 still passes, so the number
    // selects the one path that is checked.
    w.path2.set_text(u"WIDE2-1");
    EXPECT_EQ(check_path(w, 2), u"PATH2 must be less  7 character");
    EXPECT_FALSE(check_path(w, 1));
}

}  // namespace
}  // namespace ornix::domain
