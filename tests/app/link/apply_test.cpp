/*
 * Applies single record lines to a window and checks the controls they set. A line is a two-digit
 * key, one character that is not looked at, and the value from the fourth character on; one line
 * may set several controls in steps. The failure policy decides what happens when a step is
 * refused: stop_at_first throws, skip_and_continue carries on and returns false. The tables name
 * controls as strings, and value_of turns whatever kind of control that is into text. The last
 * test goes through the receiving window instead, which also keeps a count of the configuration
 * received.
 */
#include "app/link/apply.h"

#include <gtest/gtest.h>

#include "app/window/main_window.h"
#include "app/window/reactions.h"
#include "base/platform/text.h"
#include "base/toolkit/controls.h"
#include "domain/records/layout.h"
#include "support/receiving.h"

namespace ornix::app {
namespace {

using namespace ornix::domain;

using app::MainWindow;
using base::CheckBox;

// The value of a setting control as text, for table-driven checks.
std::u16string value_of(const MainWindow& w, const std::string& name) {
    // The kind of control is found by trying each cast in turn. A null pointer or a kind not
    // covered here fails them all and ends at the throw, which names the control, so a slip in a
    // table is not mistaken for an empty value.
    auto* c = w.find(name);
    if (auto* t = dynamic_cast<base::TextBox*>(c)) return t->text();
    if (auto* b = dynamic_cast<base::ComboBox*>(c)) return b->text();
    if (auto* k = dynamic_cast<base::CheckBox*>(c))
        return base::from_utf8(std::to_string(k->value()));
    if (auto* s = dynamic_cast<base::Slider*>(c))
        return base::from_utf8(std::to_string(s->value()));
    if (auto* l = dynamic_cast<base::Label*>(c)) return l->caption();
    if (auto* o = dynamic_cast<base::OptionGroup*>(c)) {
        // A group with nothing selected gives an empty text, which keeps it apart from a selected
        // item 0.
        return o->selected() ? base::from_utf8(std::to_string(*o->selected())) : u"";
    }
    throw std::logic_error(name);
}

bool apply(MainWindow& w, std::u16string line, FailurePolicy policy) {
    return domain::apply_line(w, line, policy);
}

// One row checks one control. A record that sets several appears in several rows and is applied
// anew for each.
struct ApplyCase {
    const char16_t* line;
    const char* control;
    const char16_t* expected;
};

// For record 01 the callsign takes six characters and the seventh is the SSID, as its character
// code less 48: "<" is 60 and gives 12, a space is 32 and gives -16. In record 28 the fifth
// character is the squelch, the fourteenth and fifteenth are the backlight and the sixteenth is
// the distance unit, so "3101510010120001" gives squelch 5 and backlight "00", shown as ON. Record
// 23 is inverted: 0 ticks the power box and 1 clears it.
TEST(RecordApplication, EachRecordSetsItsFields) {
    const ApplyCase cases[] = {
        {u"00=AXYZT1", "tracker_version", u"AXYZT1"},
        {u"01=AB1   <", "callsign", u"AB1"},
        {u"01=AB1   <", "ssid", u"12"},
        {u"01=NOCALL ", "ssid", u"-16"},
        {u"02=3", "ptt_delay", u"180ms"},
        {u"03=2", "decode_output", u"1"},
        {u"04=1", "mic_e", u"1"},
        {u"05=2", "path1", u"WIDE1-1 WIDE2-1"},
        {u"06=>\\", "symbol", u">"},
        {u"06=>\\", "symbol_table", u"\\"},
        {u"07=4", "transmit_mode", u"Smart"},
        {u"08=0030", "delay_time", u"30"},
        {u"08=x", "delay_time", u"0"},
        {u"09=Hello ", "status_text", u"Hello "},
        {u"10=ORNIX 144.640", "comment", u"ORNIX 144.640"},
        {u"12=13", "digi_alias", u"WIDE3"},
        {u"14=1!!", "longitude_offset", u"-16"},
        {u"14=1!!", "latitude_offset", u"-16"},
        {u"14=1#}", "longitude_offset", u"-45"},
        {u"14=1#}", "latitude_offset", u"45"},
        {u"15=1!3035.00N/11417.00ErPHG1010", "virtual_gps_report", u"!3035.00N/11417.00ErPHG1010"},
        {u"16=144.6400", "frequency", u"144.6400"},
        {u"17=x", "beep", u"1"},
        {u"18=0100300060010240028005", "slow_rate", u"300"},
        {u"18=0100300060010240028005", "turn_time", u"5"},
        {u"19=0", "high_altitude", u"0"},
        {u"21=", "tx_volume", u"6"},
        {u"22=x", "rx_volume", u"8"},
        {u"22=9", "rx_volume", u"9"},
        {u"23=0", "tx_power", u"1"},
        {u"23=1", "tx_power", u"0"},
        {u"25=0", "path1", u"Non"},
        {u"25=WIDE1 2", "path1_hops", u"2"},
        {u"26=WIDE2 1", "path2", u"WIDE2"},
        {u"28=3101:10100120100", "mic_e_message", u"Committed"},
        {u"28=3101:10100120100", "squelch", u"1"},  // ":" is no digit: squelch 1
        {u"28=3101510010120001", "squelch", u"5"},
        {u"28=3101510010120001", "telemetry_every", u"01"},
        {u"28=3101510010120001", "time_slot_second", u"12"},
        {u"28=3101510010120001", "backlight", u"ON"},
        {u"28=3101510010120003", "distance_unit", u"\u516C\u91CC"},
        {u"28=3101510010120000x", "distance_unit", u"km"},
        {u"29=NOCALL-9", "gprs_callsign", u"NOCALL"},
        {u"29=NOCALL-9", "gprs_ssid", u"9"},
        {u"29=-", "gprs_callsign", u""},
        {u"29=AB-7", "gprs_ssid", u"7"},  // "-" before position 5: split all the same
        {u"29=VERYLONGCALL-5", "gprs_callsign", u"VERYLONGC"},
        {u"29=NOSSID", "gprs_callsign", u"NOSSID"},
        {u"30=12345", "passcode", u"12345"},
        {u"31=euro.aprs2.net", "server", u"euro.aprs2.net"},
        {u"02x3", "ptt_delay", u"180ms"},  // the "=" is not looked at
    };
    for (const ApplyCase& c : cases) {
        MainWindow w;
        // With this policy a refused step would throw, so the rows with odd values are no
        // failures: "08=x" settles on a delay of 0 and "21=" on volume 6.
        EXPECT_TRUE(apply(w, c.line, FailurePolicy::stop_at_first)) << base::to_utf8(c.line);
        EXPECT_EQ(base::to_utf8(value_of(w, c.control)), base::to_utf8(c.expected))
            << base::to_utf8(c.line) << " -> " << c.control;
    }
}

// A line that is no known record counts as success even under the strict policy, so headings,
// blank lines and the end mark of a file need no special treatment by the caller. Keys 11 and 32
// are unknown in the same way.
TEST(RecordApplication, LinesWithoutAKnownKeyChangeNothing) {
    for (const char16_t* line : {u"[PELTA]", u"", u"<end>", u"11=5", u"32=1", u"X1=2", u"OK"}) {
        MainWindow w;
        EXPECT_TRUE(apply(w, line, FailurePolicy::stop_at_first));
        EXPECT_EQ(w.callsign.text(), u"");
        EXPECT_EQ(w.tracker_version.caption(), u"ORNIX Ver");
    }
}

TEST(RecordApplication, FailingStepsStopOrAreSkipped) {
    struct Case {
        const char16_t* line;
        const char* applied_control;  // set by a step before the failure
        const char16_t* applied;
        const char* later_control;  // set by a step after it, only when skipping
        const char16_t* later;
    };
    // In several rows the later control is the refused one itself, which must keep the value it
    // had. In the two rows for record 28 it is a different control, set by a step behind the
    // refused one: squelch 9 is refused, yet blue_led is still ticked when skipping.
    const Case cases[] = {
        {u"01=AB1", "callsign", u"AB1", "ssid", u""},                   // no SSID position
        {u"06=>x", "symbol", u">", "symbol_table", u""},                // "x" is no symbol table
        {u"12=10", "digipeater", u"1", "digi_alias", u""},              // alias "0" is not an item
        {u"14=1", "map_offset", u"1", "longitude_offset", u""},         // offsets missing
        {u"21=0", "tx_volume", u"1", "tx_volume", u"1"},                // volume 0 is outside 1..6
        {u"28=7111910100010991", "tf_x", u"1", "blue_led", u"1"},       // squelch 9
        {u"28=7111110100010771", "dcd", u"0", "distance_unit", u"km"},  // backlight "77"
    };
    for (const Case& c : cases) {
        MainWindow stopped;
        EXPECT_ANY_THROW(apply(stopped, c.line, FailurePolicy::stop_at_first))
            << base::to_utf8(c.line);
        // Nothing is rolled back: what the steps before the failure have set stays set, even
        // though the call threw.
        EXPECT_EQ(value_of(stopped, c.applied_control), c.applied) << base::to_utf8(c.line);

        MainWindow skipped;
        // When skipping, the failure shows only in the return value.
        EXPECT_FALSE(apply(skipped, c.line, FailurePolicy::skip_and_continue));
        EXPECT_EQ(value_of(skipped, c.applied_control), c.applied);
        EXPECT_EQ(value_of(skipped, c.later_control), c.later) << base::to_utf8(c.line);
    }
    // With stop, the steps after a failure do not run.
    MainWindow w;
    EXPECT_ANY_THROW(apply(w, u"28=7111910100010991", FailurePolicy::stop_at_first));
    EXPECT_EQ(w.blue_led.value(), CheckBox::clear);
}

TEST(RecordApplication, ModelRulesOfTheVersionRecord) {
    MainWindow w;
    // Ticked beforehand, so that the change to greyed must come from the version record and
    // replaces a tick.
    w.digipeater.set_value(CheckBox::ticked);
    apply(w, u"00=AXYZT1", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.digipeater.value(), CheckBox::greyed);
    EXPECT_FALSE(w.digipeater.enabled());
    EXPECT_TRUE(w.auto_power_off.enabled());
    // A later record 12 may clear the greyed box; it stays disabled.
    apply(w, u"12=01", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.digipeater.value(), CheckBox::clear);
    EXPECT_FALSE(w.digipeater.enabled());

    MainWindow other;
    // The other restriction: this version takes away the automatic power off and leaves the
    // digipeater alone.
    apply(other, u"00=AXYZ4", FailurePolicy::stop_at_first);
    EXPECT_EQ(other.auto_power_off.value(), CheckBox::greyed);
    EXPECT_FALSE(other.auto_power_off.enabled());
    EXPECT_TRUE(other.digipeater.enabled());

    MainWindow neither;
    // Differs from the first version only in its leading letter, so the ending "T1" is not enough
    // to grey the digipeater.
    apply(neither, u"00=BXYZT1", FailurePolicy::stop_at_first);
    EXPECT_EQ(neither.digipeater.value(), CheckBox::clear);
    EXPECT_TRUE(neither.digipeater.enabled());
}

TEST(RecordApplication, ReactionsRunNested) {
    // One window is used for all the steps below, so each starts from the state the one before has
    // left.
    MainWindow w;
    // The callsign loses its padding through the trim rule of its box.
    apply(w, u"01=ABCDE 7", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.callsign.text(), u"ABCDE");
    // "No element" disables the hop box after the path rule enabled it.
    apply(w, u"25=0", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.path1.text(), u"Non");
    EXPECT_FALSE(w.path1_hops.enabled());
    EXPECT_FALSE(w.path2.enabled());
    // Ticking MIC-E enables the message list.
    apply(w, u"04=1", FailurePolicy::stop_at_first);
    EXPECT_TRUE(w.mic_e_message.enabled());
    // The smart modes take the delay away, without touching the smart-beaconing boxes.
    w.low_speed.set_enabled(false);
    apply(w, u"07=5", FailurePolicy::stop_at_first);
    EXPECT_FALSE(w.delay_time.enabled());
    EXPECT_FALSE(w.low_speed.enabled());
    apply(w, u"07=9", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.transmit_mode.text(), u"Smart+Manual");
    // A clear virtual GPS box leaves the position text disabled.
    apply(w, u"15=1POS", FailurePolicy::stop_at_first);
    // The virtual position and the symbol exclude each other: a leading 1 in record 15 opens the
    // position text and locks the symbol, a leading 0 does the reverse.
    EXPECT_TRUE(w.virtual_gps_report.enabled());
    EXPECT_FALSE(w.symbol.enabled());
    apply(w, u"15=0POS", FailurePolicy::stop_at_first);
    EXPECT_FALSE(w.virtual_gps_report.enabled());
    EXPECT_TRUE(w.symbol.enabled());
}

TEST(ReceivedLines, KeysUpTo29RaiseConfigReceivedAndSkipFailures) {
    test::ReceivingWindow w;
    // apply_received takes no policy and its result is not looked at here; the outcome is read
    // from the controls and from the link's count.
    w.apply_received(u"02=3");
    EXPECT_EQ(w.link.config_received, 1);
    EXPECT_EQ(w.ptt_delay.text(), u"180ms");

    test::ReceivingWindow other;
    other.apply_received(u"31=X");
    other.apply_received(u"30=ABC");
    other.apply_received(u"03=1");
    // Received lines with keys 30 and 31 do not reach their boxes, although apply_line sets both
    // from the same kind of line.
    EXPECT_EQ(other.server.text(), u"");
    EXPECT_EQ(other.passcode.text(), u"");
    EXPECT_EQ(other.link.config_received, 0);
}

}  // namespace
}  // namespace ornix::app
