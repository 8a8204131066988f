/*
 * Drives the main window with simulated keys, clicks and focus changes, and compares the widgets
 * with the values the window's controls hold. The tab order test records one trip of the focus
 * with tab_round, which turns each focused widget into its catalogue name through control_of, and
 * then looks for stretches of that trip with contains_run. The other tests act on a widget and
 * read back its control, the status line, the title mark or the backup folder. Effects that arrive
 * later are polled with qWaitFor instead of being read at once.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "files/file_actions.h"
#include "gui_fixture.h"

namespace ornix::gui::test {
namespace {

using app::ControlSpec;

// The catalogue name of the control a focused widget belongs to (the line edit of a combo
// box belongs to the combo box).
std::string control_of(const WindowView& view, QWidget* focused) {
    // Climbs from the focused widget towards the window and stops at the first one the catalogue
    // knows, so the innermost match wins.
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        for (const ControlSpec& spec : app::catalogue()) {
            if (widget_of(view, spec) == w) return spec.name;
        }
    }
    // Reached when no ancestor is in the catalogue, and also when nothing has the focus.
    return "?";
}

// The controls Tab visits from a start, once round.
std::vector<std::string> tab_round(const WindowView& view, QWidget* start) {
    start->setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited{control_of(view, QApplication::focusWidget())};
    // The limit ends the walk when the focus never returns to the start, so a broken tab order
    // fails the checks instead of hanging the test.
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        std::string name = control_of(view, QApplication::focusWidget());
        // The round closes on the name, not on the widget, and before the name is added, so the
        // start is listed once. A start that shares its name with other option buttons would end
        // the round at the next of them.
        if (name == visited.front()) break;
        visited.push_back(name);
    }
    return visited;
}

bool contains_run(const std::vector<std::string>& all, const std::vector<std::string>& run) {
    // The run has to appear unbroken: {A, C} is not found in {A, B, C}. An empty run is found in
    // any list that is not empty.
    return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end();
}

TEST_F(GuiTest, TabGoesFrameByFrameInReadingOrder) {
    const auto visited = tab_round(view, widget("Text1"));
    std::string all;
    for (const auto& name : visited) all += name + " ";
    // A failed check below prints the whole order visited, which its own message would not show.
    SCOPED_TRACE(all);
    // "Main" row by row, the hop boxes beside their paths.
    EXPECT_TRUE(
        contains_run(visited, {"Text1", "Combo5", "Combo1", "Combo9", "Text4", "Combo10", "Combo11",
                               "Combo7", "Combo12", "Combo13", "Check1", "Combo2"}));
    // "Config" then Exit, the disabled Write Config skipped.
    EXPECT_TRUE(contains_run(
        visited, {"CmbCommPort", "Command1", "Command4", "Command0", "Command5", "Command3"}));
    EXPECT_LT(std::find(visited.begin(), visited.end(), "Text1") - visited.begin(),
              std::find(visited.begin(), visited.end(), "Text7") - visited.begin());
    // Nothing hidden and nothing but the option buttons of a group visited twice.
    for (const char* hidden : {"TxtDisp", "Check7", "Text27", "Command7", "?"}) {
        // The "?" catches a Tab stop that belongs to no catalogue control.
        EXPECT_EQ(std::count(visited.begin(), visited.end(), hidden), 0) << hidden;
    }
    // The three buttons of this group share one name, and Tab stops at each of them.
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "Option2"), 3);
    auto sorted = visited;
    // Taken out first, as their equal names would count as duplicates. The sort then brings any
    // other repeated name side by side for adjacent_find.
    std::erase(sorted, "Option2");
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(GuiTest, AccessKeysAreUniquePerPageAndWork) {
    auto* tabs = widget<QTabWidget>("SSTab1");
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(page);
        // Starts afresh for each page: the keys of all tab titles plus those of the buttons on
        // that page. Two buttons on different pages may therefore share a key.
        std::vector<QKeySequence> keys;
        for (int t = 0; t < tabs->count(); ++t)
            keys.push_back(QKeySequence::mnemonic(tabs->tabText(t)));
        for (const ControlSpec& spec : app::catalogue()) {
            if (spec.kind != toolkit::Kind::button) continue;
            const auto* control = window.find(spec.name);
            if (control->page != page) continue;
            const QKeySequence key =
                QKeySequence::mnemonic(qobject_cast<QPushButton*>(widget(spec.name))->text());
            // A caption without an ampersand gives an empty sequence, which means the button has
            // no access key.
            EXPECT_FALSE(key.isEmpty()) << spec.name;
            keys.push_back(key);
        }
        auto sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
    EXPECT_EQ(qobject_cast<QPushButton*>(widget("Command3"))->text(), "E&xit");

    widget("Text1")->setFocus();
    // The key goes to the focused text box, so the button has to react without having the focus
    // itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    // An access key presses the button visibly first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status() == "Default Load Successed"; }));
}

TEST_F(GuiTest, HelpTextsAreTooltipsAndShowOnKeyboardFocus) {
    EXPECT_EQ(widget("Text8")->toolTip(), "Low speed : 1-999 km/h  default 10");
    EXPECT_EQ(widget("Slider3")->toolTip(), "Squelch 0-8 (0 = Disabled, default 1)");
    EXPECT_TRUE(widget("Text1")->toolTip().isEmpty());

    // Puts a known text in the status line, so the next check can tell an untouched status from a
    // cleared one.
    window.show_status(u"Read successfully");
    widget("Text1")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(status(), "Read successfully");  // no help text: the status stays
    widget("Text9")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(status(), "Slow rate: 1-9999 s  default 300");
}

TEST_F(GuiTest, ThePasswordShowsWhileTypedAndIsMaskedOtherwise) {
    // Has to come first: the password box must be enabled before it can take the focus and the
    // typed keys.
    window.Check17.click();  // the APN fields
    QLineEdit* password = edit("Text21");
    ASSERT_TRUE(password->isEnabled());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(password, "s3cret");
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    // The echo mode changes only what is drawn; the control holds the plain text.
    EXPECT_EQ(window.Text21.text(), u"s3cret");
    edit("Text18")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(GuiTest, TypingOverASelectionKeepsTheInnerSpace) {
    QLineEdit* callsign = edit("Text1");
    window.Text1.set_text(u"A B");
    // Selects only the "A", so the typed "x" replaces that one character and "A B" becomes "X B",
    // in capitals and with the space still there.
    callsign->setSelection(0, 1);
    QTest::keyClicks(callsign, "x");
    EXPECT_EQ(window.Text1.text(), u"X B");
    EXPECT_EQ(callsign->text(), "X B");
}

TEST_F(GuiTest, TheCtcssBoxShowsFourDashes) {
    EXPECT_EQ(edit("Text5")->text(), "----");
}

TEST_F(GuiTest, TheTitleMarksAnEditorThatHoldsEdits) {
    // Lets events already queued run before the unmodified state is checked.
    QTest::qWait(0);
    EXPECT_FALSE(view.isWindowModified());
    QLineEdit* comment = edit("Text7");
    QTest::keyClicks(comment, "hi");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isWindowModified(); }));
    // Typed back to what was there: nothing to save.
    QTest::keyClick(comment, Qt::Key_Backspace);
    // The first Backspace leaves the "h", which is still an edit; the second removes the last
    // typed character.
    QTest::keyClick(comment, Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isWindowModified(); }));
}

TEST_F(GuiTest, EditsAreKeptInBackupsBeforeAReadReplacesThem) {
    QTest::keyClicks(edit("Text1"), "dl1abc");
    // A port that does not exist makes the read fail, so nothing read can refill the cleared
    // editor.
    window.CmbCommPort.set_text(u"/dev/ornix-no-such-port");
    QTest::mouseClick(widget("Command1"), Qt::LeftButton);
    EXPECT_EQ(window.Text1.text(), u"");  // the read cleared the editor, then failed

    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(files::backups_folder(program)))
        kept.push_back(entry.path());
    // Stops the test here if nothing was kept, as front() needs an element.
    ASSERT_EQ(kept.size(), 1u);
    // Load file brings the edits back.
    files::load_from_path(window, kept.front());
    EXPECT_EQ(window.Text1.text(), u"DL1ABC");

    // An editor without edits leaves nothing behind.
    QTest::mouseClick(widget("Command0"), Qt::LeftButton);
    // The click before this kept the loaded callsign as the second backup. With the editor marked
    // clean, the next click adds none: 1 + 1 + 0 = 2.
    files::mark_editor_clean(program);
    QTest::mouseClick(widget("Command0"), Qt::LeftButton);
    std::size_t files_now = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(files::backups_folder(program)))
        ++files_now;
    EXPECT_EQ(files_now, 2u);  // only the first Load Default found edits to keep
}

}  // namespace
}  // namespace ornix::gui::test
