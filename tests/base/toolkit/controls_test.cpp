/*
 * Exercises the toolkit's controls on their own, without a window. Handlers connected to the
 * public signals count or log what is raised, and the tests compare that with the steps taken. One
 * rule recurs: writing a value that a control already holds raises nothing. A list-only combo box
 * and a slider answer a value they cannot hold with ControlError, while a text box cuts the text
 * to its limit instead.
 */
#include "base/toolkit/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ornix::base {
namespace {

TEST(Controls, RefusalsRaiseControlError) {
    ComboBox list("List", true);
    list.add_item(u"/");
    list.set_text(u"/");
    // A list-only box takes a listed item and nothing else, not even the empty text, and a refusal
    // leaves the old text in place.
    EXPECT_THROW(list.set_text(u"x"), ControlError);
    EXPECT_THROW(list.set_text(u""), ControlError);
    EXPECT_EQ(list.text(), u"/");

    ComboBox editable("Edit", false);
    editable.set_text(u"anything");
    EXPECT_EQ(editable.text(), u"anything");

    Slider slider("S", 1, 6);
    EXPECT_THROW(slider.set_value(0), ControlError);
    EXPECT_THROW(slider.set_value(7), ControlError);
    slider.set_value(6);
    EXPECT_EQ(slider.value(), 6);
}

TEST(Controls, NotificationsFireOnlyOnChange) {
    int changes = 0, picks = 0, clicks = 0;
    ComboBox box("Combo", false);
    box.add_item(u"Smart");
    box.on_change.connect([&] { ++changes; });
    box.on_pick.connect([&] { ++picks; });
    box.type(u"Sm");
    box.set_text(u"Sm");  // same text: nothing
    box.pick(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(box.text(), u"Smart");

    CheckBox check("Check");
    check.on_click.connect([&] { ++clicks; });
    check.set_value(CheckBox::greyed);
    check.set_value(CheckBox::greyed);
    check.click();
    // The first write of greyed counts once, the repeat not at all, and the click once more,
    // turning greyed into ticked.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(check.value(), CheckBox::ticked);

    TextBox text("Text");
    text.set_max_length(3);
    text.set_text(u"ABCDE");
    EXPECT_EQ(text.text(), u"ABC");
    text.set_enabled(false);
    text.type(u'X');  // a disabled box takes no keys, but code still writes it
    EXPECT_EQ(text.text(), u"ABC");
    text.set_text(u"Z");
    EXPECT_EQ(text.text(), u"Z");
}

// Appending is set_text(text() + more) without the copy: the same text, caret, selection and
// notifications, including where the NUL end or the length limit cuts what is added.
TEST(Controls, AppendingIsSettingTheTextPlusTheAddition) {
    struct Case {
        std::u16string start;
        std::u16string more;
        std::size_t limit;
    };
    const Case cases[] = {
        {u"AB", u"C", 0},  {u"", u"\r\n", 0}, {u"AB", u"", 0},   {u"AB", u"C\0D", 0},
        {u"AB", u"\0", 0}, {u"AB", u"CD", 3}, {u"ABC", u"D", 3}, {u"ABCD", u"E", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.more.begin(), c.more.end()));
        TextBox set("Set"), appended("Appended");
        std::vector<std::string> events[2];
        for (TextBox* box : {&set, &appended}) {
            box->set_text(c.start);
            box->select(1, 1);
            // A limit lowered after the text was set does not cut it until the text changes.
            box->set_max_length(c.limit);
            // The comparison yields 0 for set and 1 for appended, which picks the log of each box.
            // The handlers are connected only now, so the set-up above is not logged.
            auto& log = events[box == &appended];
            box->on_update.connect([&log] { log.push_back("update"); });
            box->on_change.connect([&log] { log.push_back("change"); });
        }
        // With AB, CD and a limit of 3 this route ends at ABC, and append_text must give the same
        // text and raise the same events in the same order.
        set.set_text(set.text() + c.more);
        appended.append_text(c.more);
        EXPECT_EQ(appended.text(), set.text());
        EXPECT_EQ(appended.caret(), set.caret());
        EXPECT_EQ(appended.selection(), set.selection());
        EXPECT_EQ(events[1], events[0]);
    }
}

TEST(Controls, OptionGroupAndTabs) {
    OptionGroup group("Option");
    for (int i = 0; i < 3; ++i) group.add_button(u"b", {});
    group.set_value(0, true);
    group.set_value(2, true);
    EXPECT_EQ(group.selected(), 2u);
    group.set_value(0, false);  // clearing another button changes nothing
    EXPECT_EQ(group.selected(), 2u);
    group.set_value(2, false);
    EXPECT_FALSE(group.selected());

    TabControl tab("Tab");
    tab.add_page(u"A");
    tab.add_page(u"B");
    std::vector<int> previous;
    tab.on_page_change.connect([&](int p) { previous.push_back(p); });
    tab.set_tab_enabled(1, false);
    tab.select(1);
    EXPECT_EQ(tab.current_page(), 0);
    tab.set_tab_enabled(1, true);
    tab.select(1);
    tab.select(1);
    EXPECT_EQ(tab.current_page(), 1);
    // The handler receives the page being left. Selecting the disabled tab and selecting page 1 a
    // second time raise nothing, which leaves the single entry 0.
    EXPECT_EQ(previous, std::vector<int>{0});

    Button button("B");
    int clicks = 0;
    button.on_click.connect([&] { ++clicks; });
    button.set_enabled(false);
    button.click();
    EXPECT_EQ(clicks, 0);
}

TEST(Controls, PointerMovesReachOnlyEnabledControls) {
    Label label("L");
    int moves = 0;
    label.on_pointer_move.connect([&] { ++moves; });
    label.pointer_move();
    label.set_enabled(false);
    label.pointer_move();
    EXPECT_EQ(moves, 1);
}

TEST(Controls, ATypedKeyReplacesTheSelectionInOneChange) {
    struct Case {
        const char* name;
        std::u16string text;
        std::size_t start, length;
        char16_t key;
        std::u16string result;
        std::size_t changes;
    };
    const Case cases[] = {
        {"typed over", u"A B", 0, 1, u'X', u"X B", 1},
        {"backspace removes only the selection", u"ABC", 1, 1, kBackspace, u"AC", 1},
        {"discarded by the hook: the selection stays", u"A1", 0, 1, u'-', u"A1", 0},
        {"the limit counts the text without the selection", u"ABC", 2, 1, u'Z', u"ABZ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBox box("Box");
        box.set_max_length(3);
        box.set_text(c.text);
        // A hook that returns 0 discards the key; other keys pass unchanged here.
        box.key_hook = [](char16_t ch) { return ch == u'-' ? char16_t{0} : ch; };
        // What a trim rule would see in between: never the text with the selection removed.
        std::vector<std::u16string> seen;
        // If the selected A of "A B" were removed first, a handler would see a leading space, and
        // a trim rule would cut the text to B before the X arrived. One logged change shows that
        // this does not happen.
        box.on_change.connect([&] { seen.push_back(box.text()); });
        box.select(c.start, c.length);
        box.type(c.key);
        EXPECT_EQ(box.text(), c.result);
        EXPECT_EQ(seen.size(), c.changes);
        // Where the key was discarded, the selection has to survive, ready for the next key.
        if (c.changes == 0) {
            EXPECT_EQ(box.selection(), c.length);
        }
    }
}

}  // namespace
}  // namespace ornix::base
