/*
 * Checks how one line of configuration text ends up in the controls of a MainWindow. A test puts
 * the line into line_buffer, has it applied by peizhi or apply_received_line, and then reads the
 * controls back. The table tests take a new window for each row, so nothing left by another record
 * can satisfy a check. The tests of the model rules and of nested reactions keep one window across
 * several records instead, and there the order of the calls is part of what is tested.
 */
#include "config/apply.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "config/reactions.h"
#include "platform/text.h"
#include "toolkit/controls.h"

namespace ornix::config {
namespace {

using app::MainWindow;
using toolkit::CheckBox;

// The value of a setting control as text, for table-driven checks.
std::u16string value_of(const MainWindow& w, const std::string& name) {
    // The kind of control decides what counts as its value: numbers become decimal text, and an
    // option group with nothing selected gives an empty string. A null pointer or another kind of
    // control passes through every cast and ends in the throw, which carries the name.
    auto* c = w.find(name);
    if (auto* t = dynamic_cast<toolkit::TextBox*>(c)) return t->text();
    if (auto* b = dynamic_cast<toolkit::ComboBox*>(c)) return b->text();
    if (auto* k = dynamic_cast<toolkit::CheckBox*>(c))
        return platform::from_utf8(std::to_string(k->value()));
    if (auto* s = dynamic_cast<toolkit::Slider*>(c))
        return platform::from_utf8(std::to_string(s->value()));
    if (auto* l = dynamic_cast<toolkit::Label*>(c)) return l->caption();
    if (auto* o = dynamic_cast<toolkit::OptionGroup*>(c)) {
        return o->selected() ? platform::from_utf8(std::to_string(*o->selected())) : u"";
    }
    throw std::logic_error(name);
}

// peizhi takes its line from the window, not from an argument. It returns true when no step failed
// and false when failures were skipped; with stop_at_first a failing step throws instead.
bool apply(MainWindow& w, std::u16string line, FailurePolicy policy) {
    w.line_buffer = std::move(line);
    return peizhi(w, policy);
}

// One row checks one control, found by name, so a record that fills several fields appears in
// several rows.
struct ApplyCase {
    const char16_t* line;
    const char* control;
    const char16_t* expected;
};

TEST(RecordApplication, EachRecordSetsItsFields) {
    // In record 01 the character after the six callsign places, minus '0', is the SSID: '<' is 60
    // - 48 = 12, and a blank is 32 - 48 = -16. In record 28 the fifth character is the squelch, so
    // 3101510010120001 gives 5. Record 29 splits at the "-" and keeps nine characters of the
    // callsign, so VERYLONGCALL becomes VERYLONGC.
    const ApplyCase cases[] = {
        {u"00=AXYZT1", "Label17", u"AXYZT1"},
        {u"01=AB1   <", "Text1", u"AB1"},
        {u"01=AB1   <", "Combo5", u"12"},
        {u"01=NOCALL ", "Combo5", u"-16"},
        {u"02=3", "Combo2", u"180ms"},
        {u"03=2", "Option2", u"1"},
        {u"04=1", "Check1", u"1"},
        {u"05=2", "Combo1", u"WIDE1-1 WIDE2-1"},
        {u"06=>\\", "Text4", u">"},
        {u"06=>\\", "Combo7", u"\\"},
        {u"07=4", "Combo3", u"Smart"},
        {u"08=0030", "Text10", u"30"},
        {u"08=x", "Text10", u"0"},
        {u"09=Hello ", "Text6", u"Hello "},
        {u"10=ORNIX 144.640", "Text7", u"ORNIX 144.640"},
        {u"12=13", "Combo8", u"WIDE3"},
        {u"14=1!!", "Combo6", u"-16"},
        {u"14=1!!", "Combo4", u"-16"},
        {u"14=1#}", "Combo6", u"-45"},
        {u"14=1#}", "Combo4", u"45"},
        {u"15=1!3035.00N/11417.00ErPHG1010", "Text2", u"!3035.00N/11417.00ErPHG1010"},
        {u"16=144.6400", "Text3", u"144.6400"},
        {u"17=x", "Check3", u"1"},
        {u"18=0100300060010240028005", "Text9", u"300"},
        {u"18=0100300060010240028005", "Text15", u"5"},
        {u"19=0", "Check7", u"0"},
        {u"21=", "Slider2", u"6"},
        {u"22=x", "Slider1", u"8"},
        {u"22=9", "Slider1", u"9"},
        {u"23=0", "Option1", u"1"},
        {u"23=1", "Option1", u"0"},
        {u"25=0", "Combo1", u"Non"},
        {u"25=WIDE1 2", "Combo9", u"2"},
        {u"26=WIDE2 1", "Combo10", u"WIDE2"},
        {u"28=3101:10100120100", "Combo14", u"Committed"},
        {u"28=3101:10100120100", "Slider3", u"1"},  // ":" is no digit: squelch 1
        {u"28=3101510010120001", "Slider3", u"5"},
        {u"28=3101510010120001", "Text16", u"01"},
        {u"28=3101510010120001", "Text17", u"12"},
        {u"28=3101510010120001", "Combo16", u"ON"},
        {u"28=3101510010120003", "Combo18", u"\u516C\u91CC"},
        {u"28=3101510010120000x", "Combo18", u"km"},
        {u"29=NOCALL-9", "Text27", u"NOCALL"},
        {u"29=NOCALL-9", "Combo17", u"9"},
        {u"29=-", "Text27", u""},
        {u"29=AB-7", "Combo17", u"7"},  // "-" before position 5: split all the same
        {u"29=VERYLONGCALL-5", "Text27", u"VERYLONGC"},
        {u"29=NOSSID", "Text27", u"NOSSID"},
        {u"30=12345", "Text25", u"12345"},
        {u"31=euro.aprs2.net", "Combo15", u"euro.aprs2.net"},
        {u"02x3", "Combo2", u"180ms"},  // the "=" is not looked at
    };
    for (const ApplyCase& c : cases) {
        MainWindow w;
        // Rows with unreadable numbers, such as "08=x", "21=" and "22=x", must pass here too: they
        // fall back to a fixed value and do not count as failures.
        EXPECT_TRUE(apply(w, c.line, FailurePolicy::stop_at_first)) << platform::to_utf8(c.line);
        EXPECT_EQ(platform::to_utf8(value_of(w, c.control)), platform::to_utf8(c.expected))
            << platform::to_utf8(c.line) << " -> " << c.control;
    }
}

TEST(RecordApplication, LinesWithoutAKnownKeyChangeNothing) {
    // The section header, an empty line, an end mark, the numbers 11 and 32, a key that is no
    // number and a plain reply. Ignoring them is no failure, so the result is true even under
    // stop_at_first.
    for (const char16_t* line : {u"[PELTA]", u"", u"<end>", u"11=5", u"32=1", u"X1=2", u"OK"}) {
        MainWindow w;
        EXPECT_TRUE(apply(w, line, FailurePolicy::stop_at_first));
        EXPECT_EQ(w.Text1.text(), u"");
        EXPECT_EQ(w.Label17.caption(), u"ORNIX Ver");
    }
}

TEST(RecordApplication, FailingStepsStopOrAreSkipped) {
    // A record is applied in steps, and what a step has set stays when a later one fails. For
    // "06=>x" Text4 already holds ">" when "x" is refused for Combo7. Where later is empty, the
    // control is the one whose own step failed. Row 21 names the failing slider in both columns,
    // and it reads 1 under either policy.
    struct Case {
        const char16_t* line;
        const char* applied_control;  // set by a step before the failure
        const char16_t* applied;
        const char* later_control;  // set by a step after it, only when skipping
        const char16_t* later;
    };
    const Case cases[] = {
        {u"01=AB1", "Text1", u"AB1", "Combo5", u""},                  // no SSID position
        {u"06=>x", "Text4", u">", "Combo7", u""},                     // "x" is no symbol table
        {u"12=10", "Check2", u"1", "Combo8", u""},                    // alias "0" is not an item
        {u"14=1", "Check4", u"1", "Combo6", u""},                     // offsets missing
        {u"21=0", "Slider2", u"1", "Slider2", u"1"},                  // volume 0 is outside 1..6
        {u"28=7111910100010991", "Check12", u"1", "Check15", u"1"},   // squelch 9
        {u"28=7111110100010771", "Check16", u"0", "Combo18", u"km"},  // backlight "77"
    };
    for (const Case& c : cases) {
        // Each policy gets its own window, since the first run leaves a partly filled one behind.
        MainWindow stopped;
        EXPECT_ANY_THROW(apply(stopped, c.line, FailurePolicy::stop_at_first))
            << platform::to_utf8(c.line);
        EXPECT_EQ(value_of(stopped, c.applied_control), c.applied) << platform::to_utf8(c.line);

        MainWindow skipped;
        // Skipping does not hide the failure: it comes back as false.
        EXPECT_FALSE(apply(skipped, c.line, FailurePolicy::skip_and_continue));
        EXPECT_EQ(value_of(skipped, c.applied_control), c.applied);
        EXPECT_EQ(value_of(skipped, c.later_control), c.later) << platform::to_utf8(c.line);
    }
    // With stop, the steps after a failure do not run.
    MainWindow w;
    // The squelch digit 9 fails before the step for Check15. The same record ticks that box in the
    // table above, where failures are skipped.
    EXPECT_ANY_THROW(apply(w, u"28=7111910100010991", FailurePolicy::stop_at_first));
    EXPECT_EQ(w.Check15.value(), CheckBox::clear);
}

TEST(RecordApplication, ModelRulesOfTheVersionRecord) {
    MainWindow w;
    // Ticked beforehand, so that greyed shows the rule replacing a value the box already had.
    w.Check2.set_value(CheckBox::ticked);
    apply(w, u"00=AXYZT1", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.Check2.value(), CheckBox::greyed);
    EXPECT_FALSE(w.Check2.enabled());
    EXPECT_TRUE(w.Check5.enabled());
    // A later record 12 may clear the greyed box; it stays disabled.
    apply(w, u"12=01", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.Check2.value(), CheckBox::clear);
    EXPECT_FALSE(w.Check2.enabled());

    MainWindow other;
    apply(other, u"00=AXYZ4", FailurePolicy::stop_at_first);
    EXPECT_EQ(other.Check5.value(), CheckBox::greyed);
    EXPECT_FALSE(other.Check5.enabled());
    EXPECT_TRUE(other.Check2.enabled());

    // Same ending as the first version text but another first letter: neither box is greyed, so
    // the first letter takes part in the rule.
    MainWindow neither;
    apply(neither, u"00=BXYZT1", FailurePolicy::stop_at_first);
    EXPECT_EQ(neither.Check2.value(), CheckBox::clear);
    EXPECT_TRUE(neither.Check2.enabled());
}

TEST(RecordApplication, ReactionsRunNested) {
    // Setting a control from a record sets off the same rules as any other change to it, and these
    // finish before the next check. One window is used throughout, so each block starts from the
    // state the previous one left.
    MainWindow w;
    // The callsign loses its padding through the trim rule of its box.
    apply(w, u"01=ABCDE 7", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.Text1.text(), u"ABCDE");
    // "No element" disables the hop box after the path rule enabled it.
    apply(w, u"25=0", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.Combo1.text(), u"Non");
    EXPECT_FALSE(w.Combo9.enabled());
    EXPECT_FALSE(w.Combo10.enabled());
    // Ticking MIC-E enables the message list.
    apply(w, u"04=1", FailurePolicy::stop_at_first);
    EXPECT_TRUE(w.Combo14.enabled());
    // The smart modes take the delay away, without touching the smart-beaconing boxes.
    w.Text8.set_enabled(false);
    apply(w, u"07=5", FailurePolicy::stop_at_first);
    EXPECT_FALSE(w.Text10.enabled());
    EXPECT_FALSE(w.Text8.enabled());
    apply(w, u"07=9", FailurePolicy::stop_at_first);
    EXPECT_EQ(w.Combo3.text(), u"Smart+Manual");
    // A clear virtual GPS box leaves the position text disabled.
    apply(w, u"15=1POS", FailurePolicy::stop_at_first);
    EXPECT_TRUE(w.Text2.enabled());
    EXPECT_FALSE(w.Text4.enabled());
    apply(w, u"15=0POS", FailurePolicy::stop_at_first);
    EXPECT_FALSE(w.Text2.enabled());
    EXPECT_TRUE(w.Text4.enabled());
}

TEST(ReceivedLines, KeysUpTo29RaiseConfigReceivedAndSkipFailures) {
    MainWindow w;
    // apply_received_line takes its line from the same buffer but needs no policy argument.
    w.line_buffer = u"02=3";
    apply_received_line(w);
    EXPECT_EQ(w.ConfigReceived, 1);
    EXPECT_EQ(w.Combo2.text(), u"180ms");

    MainWindow other;
    // peizhi applies records 30 and 31, as the first table shows, whereas on this path both leave
    // their controls empty and do not raise ConfigReceived.
    other.line_buffer = u"31=X";
    apply_received_line(other);
    other.line_buffer = u"30=ABC";
    apply_received_line(other);
    other.line_buffer = u"03=1";
    apply_received_line(other);
    EXPECT_EQ(other.Combo15.text(), u"");
    EXPECT_EQ(other.Text25.text(), u"");
    EXPECT_EQ(other.ConfigReceived, 0);
}

}  // namespace
}  // namespace ornix::config
