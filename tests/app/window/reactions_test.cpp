/*
 * Drives a MainWindow by typing, picking, clicking and writing text, and checks what the window
 * does in answer: keys filtered and text trimmed, values marked, dependent controls enabled or
 * disabled, defaults loaded. How a value arrives matters, since a typed or written mode does not
 * run the rule that a picked one does, while check boxes and paths react to writes from code too.
 * Within a test the steps build on the state left by the earlier ones, so their order counts.
 */
#include "app/window/reactions.h"

#include <gtest/gtest.h>

#include "app/window/main_window.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"

namespace ornix::app {
namespace {

using namespace ornix::domain;

using app::MainWindow;
using base::CheckBox;

TEST(InputRules, KeyFiltersLimitsAndTrim) {
    MainWindow w;
    w.callsign.type(u"nocall");
    EXPECT_EQ(w.callsign.text(), u"NOCALL");
    w.callsign.type(u'x');  // a seventh key is refused
    EXPECT_EQ(w.callsign.text(), u"NOCALL");

    w.gprs_callsign.type(u"ab ");
    EXPECT_EQ(w.gprs_callsign.text(), u"AB");  // a space typed at the end is trimmed away
    w.gprs_callsign.set_caret(1);
    w.gprs_callsign.type(u' ');
    EXPECT_EQ(w.gprs_callsign.text(), u"A B");  // one typed between two characters stays

    w.delay_time.type(u"1a.-2");
    EXPECT_EQ(w.delay_time.text(), u"12");
    w.delay_time.type(base::kBackspace);
    EXPECT_EQ(w.delay_time.text(), u"1");

    // The passcode takes a "-" in front only, for -1: a station that only receives.
    w.passcode.type(u"1-2");
    EXPECT_EQ(w.passcode.text(), u"12");
    w.passcode.set_text(u"");
    // Of the four keys the first minus and the 1 are taken. The second minus no longer stands in
    // front, nor does the last, so the result is -1.
    w.passcode.type(u"--1-");
    EXPECT_EQ(w.passcode.text(), u"-1");
    w.passcode.set_caret(0);
    w.passcode.type(u'-');
    EXPECT_EQ(w.passcode.text(), u"-1");

    w.path1.type(u"non");
    EXPECT_EQ(w.path1.text(), u"NON");
    EXPECT_TRUE(w.path1_hops.enabled());  // "NON" is not "Non": the path counts as set

    // The frequency box starts disabled and a disabled box takes no keys, so it is enabled first.
    // Ten letters then end as eight: this box limits the length but does not filter letters.
    w.frequency.set_enabled(true);
    w.frequency.type(u"abcdefghij");
    EXPECT_EQ(w.frequency.text(), u"abcdefgh");

    w.time_slot_second.set_text(u" 5");
    EXPECT_EQ(w.time_slot_second.text(), u"5");
    w.time_slot_second.set_text(u"--");
    EXPECT_EQ(w.time_slot_second.text(), u"--");
    w.status_text.set_text(u"  spaced  ");
    EXPECT_EQ(w.status_text.text(), u"  spaced  ");
    // 31 characters are written and 27 kept, so the limit holds for text set from code as well as
    // for keys.
    w.virtual_gps_report.set_text(u"0123456789012345678901234567890");
    EXPECT_EQ(w.virtual_gps_report.text().size(), 27u);
}

TEST(InputRules, ValuesOutsideTheRangeTheHelpStatesAreMarkedNotRefused) {
    MainWindow w;
    struct Case {
        base::Control& control;
        std::u16string text;
        bool marked;
    };
    const Case cases[] = {
        {w.low_speed, u"0", true},
        {w.low_speed, u"999", false},
        {w.slow_rate, u"9999", false},
        {w.telemetry_every, u"00", true},
        {w.time_slot_second, u"61", true},
        {w.time_slot_second, u"--", true},
        {w.frequency, u"439.1250", true},
        {w.frequency, u"144.6400", false},
        {w.ssid, u"16", true},
        {w.longitude_offset, u"-45", false},
        {w.delay_time, u"", false},  // empty: no value yet, as after a read's reset
    };
    // One window serves all the rows, so a row can also show a mark going away: low_speed is
    // marked at 0 and no longer at 999. The text must read back unchanged in each case, since
    // marking leaves the value as it is.
    for (const Case& c : cases) {
        w.set_text(*domain::field_named(c.control.name()), c.text);
        EXPECT_EQ(w.text(*domain::field_named(c.control.name())), c.text) << c.control.name();
        EXPECT_EQ(c.control.marked(), c.marked) << c.control.name() << " " << base::to_utf8(c.text);
    }
    // Picking a listed item takes the mark away.
    w.ssid.set_text(u"16");
    w.ssid.pick(u"9");
    EXPECT_FALSE(w.ssid.marked());
}

TEST(DependentControls, CheckBoxesEnableTheirCompanions) {
    MainWindow w;
    struct Case {
        base::CheckBox& box;
        std::vector<base::Control*> companions;
    };
    Case cases[] = {
        {w.mic_e, {&w.mic_e_message}},
        {w.digipeater, {&w.digi_alias}},
        {w.telemetry, {&w.telemetry_every_label, &w.telemetry_every}},
        {w.time_slot, {&w.time_slot_second_label, &w.time_slot_second}},
        {w.apn_enabled,
         {&w.apn_user_label, &w.apn_password_label, &w.apn, &w.apn_user, &w.apn_password}},
    };
    for (Case& c : cases) {
        c.box.set_value(CheckBox::ticked);
        for (auto* comp : c.companions) EXPECT_TRUE(comp->enabled()) << comp->name();
        c.box.set_value(CheckBox::greyed);  // greyed is not ticked
        for (auto* comp : c.companions) EXPECT_FALSE(comp->enabled()) << comp->name();
    }
    // Writing the value a box already has raises nothing.
    w.mic_e.set_value(CheckBox::clear);
    // The message list is enabled by hand while its box is clear, a state the rule would undo.
    // That it survives the next write shows the rule did not run.
    w.mic_e_message.set_enabled(true);
    w.mic_e.set_value(CheckBox::clear);
    EXPECT_TRUE(w.mic_e_message.enabled());
}

TEST(DependentControls, PickingAModeSwitchesTypingDoesNot) {
    MainWindow w;
    w.transmit_mode.type(u"Smart");
    // Smart would disable delay_time and Auto would disable low_speed, so finding both enabled
    // shows that neither rule has run.
    EXPECT_TRUE(w.delay_time.enabled());
    EXPECT_TRUE(w.low_speed.enabled());

    MainWindow picked;
    picked.transmit_mode.pick(u"Smart");
    EXPECT_FALSE(picked.delay_time.enabled());
    for (auto* box : {&picked.low_speed, &picked.slow_rate, &picked.high_speed, &picked.fast_rate,
                      &picked.turn_slope, &picked.turn_angle, &picked.turn_time}) {
        EXPECT_TRUE(box->enabled());
    }
    picked.transmit_mode.pick(u"Auto");
    EXPECT_TRUE(picked.delay_time.enabled());
    EXPECT_FALSE(picked.low_speed.enabled());
}

TEST(DependentControls, VirtualGps) {
    MainWindow w;
    w.transmit_mode.pick(u"Smart");
    w.virtual_gps.set_value(CheckBox::ticked);
    EXPECT_TRUE(w.delay_time.enabled());
    EXPECT_TRUE(w.virtual_gps_report.enabled());
    EXPECT_FALSE(w.mic_e.enabled());
    EXPECT_FALSE(w.transmit_mode.enabled());
    w.mic_e.set_value(CheckBox::ticked);  // from code, the message list still follows
    EXPECT_TRUE(w.mic_e_message.enabled());
    w.virtual_gps.set_value(CheckBox::clear);
    // The mode is still Smart, so delay_time closes again instead of staying as the virtual GPS
    // had it.
    EXPECT_FALSE(w.delay_time.enabled());
    EXPECT_FALSE(w.virtual_gps_report.enabled());
    EXPECT_TRUE(w.mic_e.enabled());
    EXPECT_EQ(w.mic_e.value(), CheckBox::ticked);
}

TEST(DependentControls, PathChain) {
    MainWindow w;
    auto enabled = [&w] {
        std::string s;
        // The digits stand for these five controls in this order, so 00110 means that only
        // path2_hops and path3 are enabled.
        for (auto* c : {&w.path1_hops, &w.path2, &w.path2_hops, &w.path3, &w.path3_hops}) {
            s += c->enabled() ? '1' : '0';
        }
        return s;
    };
    w.path1.pick(u"Non");
    EXPECT_EQ(enabled(), "00000");
    w.path2.set_text(u"WIDE2");  // Path2's rule does not look at Path1
    EXPECT_EQ(enabled(), "00110");
    w.path1.pick(u"WIDE1");
    EXPECT_EQ(enabled(), "11110");
    w.path3.set_text(u"WIDE3");
    EXPECT_EQ(enabled(), "11111");
    w.path2.pick(u"Non");
    // Path2 without a value closes its own hops and both Path3 controls, yet path2 stays open
    // because Path1 is still WIDE1. Path3 keeps its text while disabled.
    EXPECT_EQ(enabled(), "11000");
    EXPECT_EQ(w.path3.text(), u"WIDE3");
    w.path1.set_text(u"   ");
    EXPECT_EQ(w.path1.text(), u"");
    EXPECT_EQ(enabled(), "00000");
    w.path3.set_text(u" WIDE3 ");  // Path3 looks at nothing else
    EXPECT_EQ(w.path3.text(), u"WIDE3");
    EXPECT_TRUE(w.path3_hops.enabled());
}

TEST(Defaults, LoadDefaultFillsEveryFieldInOrder) {
    MainWindow w;
    w.digipeater.set_value(CheckBox::ticked);
    w.digipeater.set_enabled(false);  // as a model rule leaves it
    w.load_default_button.click();
    EXPECT_EQ(w.status_line.caption(), u"Default Load Successed");
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_TRUE(w.write_button.enabled());
    EXPECT_EQ(w.digipeater.value(), CheckBox::clear);
    EXPECT_FALSE(w.digipeater.enabled());
    // The tick above had enabled digi_alias, so finding it disabled shows that the load runs the
    // check box's rule even though digipeater itself is disabled.
    EXPECT_FALSE(w.digi_alias.enabled());
    EXPECT_FALSE(w.telemetry_every.enabled());
    EXPECT_FALSE(w.virtual_gps_report.enabled());
    EXPECT_TRUE(w.mic_e_message.enabled());
    for (int key : {1, 2, 6, 7, 8}) {
        EXPECT_TRUE(record_line(w, key, Form::tracker));
    }
    EXPECT_EQ(*record_line(w, 1, Form::tracker), u"01=NOCALL9");
    EXPECT_EQ(*record_line(w, 2, Form::tracker), u"02=4");
    EXPECT_EQ(*record_line(w, 6, Form::tracker), u"06=>/");
    EXPECT_EQ(*record_line(w, 7, Form::tracker), u"07=3");
    EXPECT_EQ(*record_line(w, 8, Form::tracker), u"08=0030");
}

TEST(Defaults, ModeSetFromCodeLeavesAStaleDelayDisabled) {
    MainWindow w;
    w.transmit_mode.pick(u"Smart");
    w.load_default_button.click();
    // The load writes the mode as text, which is not a pick, so delay_time stays as Smart left it
    // although the mode is now Manual+Auto.
    EXPECT_EQ(w.transmit_mode.text(), u"Manual+Auto");
    EXPECT_FALSE(w.delay_time.enabled());
}

}  // namespace
}  // namespace ornix::app
