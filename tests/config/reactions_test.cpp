/*
 * Works the controls of a MainWindow and checks how the others respond. type, pick and click act
 * as the user does, while set_text and set_value change a control from code; the two ways do not
 * always set off the same rules, and several checks rest on that difference. Each test starts with
 * a new window and builds up its state step by step, so moving a line can change what the later
 * ones prove. The tests of the defaults press Command0 and read the result back as tracker records
 * through record_line.
 */
#include "config/reactions.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "config/records.h"
#include "platform/text.h"

namespace ornix::config {
namespace {

using app::MainWindow;
using toolkit::CheckBox;

TEST(InputRules, KeyFiltersLimitsAndTrim) {
    MainWindow w;
    w.Text1.type(u"nocall");
    EXPECT_EQ(w.Text1.text(), u"NOCALL");
    w.Text1.type(u'x');  // a seventh key is refused
    EXPECT_EQ(w.Text1.text(), u"NOCALL");

    w.Text27.type(u"ab ");
    EXPECT_EQ(w.Text27.text(), u"AB");  // a space typed at the end is trimmed away
    // With the caret between A and B the space is not at the end when the trim rule runs, so it is
    // kept.
    w.Text27.set_caret(1);
    w.Text27.type(u' ');
    EXPECT_EQ(w.Text27.text(), u"A B");  // one typed between two characters stays

    w.Text10.type(u"1a.-2");
    EXPECT_EQ(w.Text10.text(), u"12");
    // The digit filter has to let the backspace key through, or the field could not be corrected.
    w.Text10.type(toolkit::kBackspace);
    EXPECT_EQ(w.Text10.text(), u"1");

    w.Combo1.type(u"non");
    EXPECT_EQ(w.Combo1.text(), u"NON");
    EXPECT_TRUE(w.Combo9.enabled());  // "NON" is not "Non": the path counts as set

    w.Text3.set_enabled(true);
    w.Text3.type(u"abcdefghij");
    EXPECT_EQ(w.Text3.text(), u"abcdefgh");

    w.Text17.set_text(u" 5");
    EXPECT_EQ(w.Text17.text(), u"5");
    // Text set from code is trimmed, yet its characters are kept even when they are no digits.
    w.Text17.set_text(u"--");
    EXPECT_EQ(w.Text17.text(), u"--");
    w.Text6.set_text(u"  spaced  ");
    EXPECT_EQ(w.Text6.text(), u"  spaced  ");
    // 31 characters go in and 27 remain, so the length limit also holds for text set from code.
    w.Text2.set_text(u"0123456789012345678901234567890");
    EXPECT_EQ(w.Text2.text().size(), 27u);
}

TEST(DependentControls, CheckBoxesEnableTheirCompanions) {
    MainWindow w;
    // Holds references and pointers into w, so the table must not outlive the window.
    struct Case {
        toolkit::CheckBox& box;
        std::vector<toolkit::Control*> companions;
    };
    Case cases[] = {
        {w.Check1, {&w.Combo14}},
        {w.Check2, {&w.Combo8}},
        {w.Check13, {&w.Label38, &w.Text16}},
        {w.Check14, {&w.Label39, &w.Text17}},
        {w.Check17, {&w.Label45, &w.Label47, &w.Text18, &w.Text19, &w.Text21}},
    };
    for (Case& c : cases) {
        c.box.set_value(CheckBox::ticked);
        for (auto* comp : c.companions) EXPECT_TRUE(comp->enabled()) << comp->name();
        c.box.set_value(CheckBox::greyed);  // greyed is not ticked
        for (auto* comp : c.companions) EXPECT_FALSE(comp->enabled()) << comp->name();
    }
    // Writing the value a box already has raises nothing.
    w.Check1.set_value(CheckBox::clear);
    // Enabled by hand against the rule for a clear box. If the second, unchanged write ran the
    // rule, Combo14 would be disabled again.
    w.Combo14.set_enabled(true);
    w.Check1.set_value(CheckBox::clear);
    EXPECT_TRUE(w.Combo14.enabled());
}

TEST(DependentControls, PickingAModeSwitchesTypingDoesNot) {
    MainWindow w;
    // The text is the same as in the pick below, but typing it leaves the delay and the
    // smart-beaconing boxes as they were.
    w.Combo3.type(u"Smart");
    EXPECT_TRUE(w.Text10.enabled());
    EXPECT_TRUE(w.Text8.enabled());

    MainWindow picked;
    picked.Combo3.pick(u"Smart");
    EXPECT_FALSE(picked.Text10.enabled());
    for (auto* box : {&picked.Text8, &picked.Text9, &picked.Text11, &picked.Text12, &picked.Text13,
                      &picked.Text14, &picked.Text15}) {
        EXPECT_TRUE(box->enabled());
    }
    picked.Combo3.pick(u"Auto");
    EXPECT_TRUE(picked.Text10.enabled());
    EXPECT_FALSE(picked.Text8.enabled());
}

TEST(DependentControls, VirtualGps) {
    MainWindow w;
    // Smart disables Text10 first, so its return under virtual GPS can be seen. When Check6 is
    // cleared the mode is still Smart, and Text10 is disabled again.
    w.Combo3.pick(u"Smart");
    w.Check6.set_value(CheckBox::ticked);
    EXPECT_TRUE(w.Text10.enabled());
    EXPECT_TRUE(w.Text2.enabled());
    EXPECT_FALSE(w.Check1.enabled());
    EXPECT_FALSE(w.Combo3.enabled());
    w.Check1.set_value(CheckBox::ticked);  // from code, the message list still follows
    EXPECT_TRUE(w.Combo14.enabled());
    w.Check6.set_value(CheckBox::clear);
    EXPECT_FALSE(w.Text10.enabled());
    EXPECT_FALSE(w.Text2.enabled());
    EXPECT_TRUE(w.Check1.enabled());
    EXPECT_EQ(w.Check1.value(), CheckBox::ticked);
}

TEST(DependentControls, PathChain) {
    MainWindow w;
    // One digit each for Combo9 to Combo13 in order, 1 for enabled, so a single comparison shows
    // the whole chain.
    auto enabled = [&w] {
        std::string s;
        for (auto* c : {&w.Combo9, &w.Combo10, &w.Combo11, &w.Combo12, &w.Combo13}) {
            s += c->enabled() ? '1' : '0';
        }
        return s;
    };
    w.Combo1.pick(u"Non");
    EXPECT_EQ(enabled(), "00000");
    w.Combo10.set_text(u"WIDE2");  // Path2's rule does not look at Path1
    EXPECT_EQ(enabled(), "00110");
    // Combo9 and Combo10 come on through Path1. Combo11 and Combo12 are on as well because Combo10
    // still holds WIDE2, while Combo13 waits for a text in Combo12.
    w.Combo1.pick(u"WIDE1");
    EXPECT_EQ(enabled(), "11110");
    w.Combo12.set_text(u"WIDE3");
    EXPECT_EQ(enabled(), "11111");
    // Clearing Path2 disables everything after it, even Combo13, although Combo12 keeps its text.
    w.Combo10.pick(u"Non");
    EXPECT_EQ(enabled(), "11000");
    EXPECT_EQ(w.Combo12.text(), u"WIDE3");
    // Blanks are trimmed to nothing, and an empty path switches the chain off just as "Non" does.
    w.Combo1.set_text(u"   ");
    EXPECT_EQ(w.Combo1.text(), u"");
    EXPECT_EQ(enabled(), "00000");
    w.Combo12.set_text(u" WIDE3 ");  // Path3 looks at nothing else
    EXPECT_EQ(w.Combo12.text(), u"WIDE3");
    EXPECT_TRUE(w.Combo13.enabled());
}

TEST(Defaults, LoadDefaultFillsEveryFieldInOrder) {
    MainWindow w;
    w.Check2.set_value(CheckBox::ticked);
    w.Check2.set_enabled(false);  // as a model rule leaves it
    w.Command0.click();
    EXPECT_EQ(w.Label19.caption(), u"Default Load Successed");
    EXPECT_TRUE(w.Command1.enabled());
    EXPECT_TRUE(w.Command2.enabled());
    // Loading the defaults changes the value of the box but not its disabled state, so a model
    // rule stays in force.
    EXPECT_EQ(w.Check2.value(), CheckBox::clear);
    EXPECT_FALSE(w.Check2.enabled());
    EXPECT_FALSE(w.Combo8.enabled());
    EXPECT_FALSE(w.Text16.enabled());
    EXPECT_FALSE(w.Text2.enabled());
    EXPECT_TRUE(w.Combo14.enabled());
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
    // Picking Smart disables Text10. Command0 then sets the mode from code, and unlike a pick of
    // another mode this does not enable the delay again.
    w.Combo3.pick(u"Smart");
    w.Command0.click();
    EXPECT_EQ(w.Combo3.text(), u"Manual+Auto");
    EXPECT_FALSE(w.Text10.enabled());
}

}  // namespace
}  // namespace ornix::config
