/*
 * Drives the tracker window with synthetic keys, clicks and pointer moves, and checks that the Qt
 * widgets and the control model behind them agree in both directions. The tests share two objects
 * from the fixture: `view`, which holds the widgets, and `window`, which holds the model. Input
 * goes into a widget and is read back from the model, or a model change is made and looked for in
 * the widget. Tests over all controls walk the catalogue, so a new entry there is checked without
 * a change here. Where the window reacts through the event loop, a test waits with qWaitFor before
 * it checks.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>

#include <map>
#include <string>

#include "gui_fixture.h"
#include "hosts/gui/model_widgets.h"

namespace ornix::hosts::test {
namespace {

using app::ControlSpec;
using base::Kind;

// The text must end in a null character, since no length is passed.
QString q(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Picks an item the way a person does: opens the list and clicks the item.
void pick_with_pointer(QComboBox* combo, int index) {
    // The list opens in a window of its own, which must be exposed before a click can land on an
    // item. A failed ASSERT leaves only this helper: the calling test runs on and fails at its
    // next checks.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
}

// Walks the catalogue once and builds up the expected position of each control from that of its
// container. This needs a container to be listed before what it holds: otherwise origin.at throws
// std::out_of_range.
TEST_F(GuiTest, EveryControlSitsAtItsPlaceInItsContainer) {
    // Window positions of the containers, each place converted on its own as designed.
    std::map<std::string, QPoint> origin{{"", QPoint(0, 0)}};
    for (const ControlSpec& spec : app::catalogue()) {
        SCOPED_TRACE(spec.name);
        const QRect designed = view.scale().rect(spec.place);
        // The empty name stands for the form itself, at (0, 0). With a container expected at (10,
        // 20) and a place that converts to (5, 7), the control is expected at (15, 27).
        const QPoint expected = origin.at(window.find(spec.name)->container) + designed.topLeft();
        QWidget* w = widget_of(view, spec);
        ASSERT_NE(w, nullptr);
        // Measured against the form, so the result does not depend on which widget is the Qt
        // parent.
        EXPECT_EQ(w->mapTo(view.form(), QPoint(0, 0)), expected);
        EXPECT_EQ(w->size(), designed.size());
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            // The layout is scaled until every caption fits its place: none clips.
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, w->width(), 1 << 16),
                                                                   Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.width(), w->width());
            // A place lower than one line of text still passes if its caption needs no more than
            // the font height: with a place 12 high and a font 15 high, up to 15 is accepted.
            EXPECT_LE(needed.height(), std::max(w->height(), label->fontMetrics().height()));
        }
        // Recorded for every control, container or not, so that any later entry can name it as its
        // container.
        origin[spec.name] = expected;
    }
    EXPECT_EQ(view.form()->size(), view.designed_size());
    // windowTitle returns the raw text with its [*] placeholder, where Qt shows the mark of a
    // modified window.
    EXPECT_EQ(view.windowTitle(), "Quorvex ORNIX APRS Tracker[*]");
}

TEST_F(GuiTest, HopBoxesAreDrawnAboveTheMainFrame) {
    for (const char* name : {"path1_hops", "path2_hops"}) {
        SCOPED_TRACE(name);
        QWidget* hop = widget(name);
        QWidget* on_top = view.form()->childAt(hop->mapTo(view.form(), hop->rect().center()));
        // childAt returns the innermost widget at that point, which may be a child of the hop box.
        // A frame lying above the box would be returned instead and fail both conditions.
        EXPECT_TRUE(on_top == hop || hop->isAncestorOf(on_top));
    }
}

TEST_F(GuiTest, FramesAndTabsCarryTheirCaptions) {
    for (const ControlSpec& spec : app::catalogue()) {
        if (spec.kind != Kind::frame) continue;
        SCOPED_TRACE(spec.name);
        EXPECT_EQ(qobject_cast<QGroupBox*>(widget_of(view, spec))->title(), q(spec.caption));
    }
    auto* tabs = widget<QTabWidget>("tabs");
    ASSERT_EQ(tabs->count(), 2);
    // The raw tab texts are compared, ampersands included: they make Alt+F and Alt+G the access
    // keys of the two pages.
    EXPECT_EQ(tabs->tabText(0), "R&F RADIO");
    EXPECT_EQ(tabs->tabText(1), "&GPRS SETUP");
    EXPECT_EQ(widget<QLineEdit>("apn_password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(widget<QLineEdit>("apn")->echoMode(), QLineEdit::Normal);
}

TEST_F(GuiTest, DisabledControlsAreGreyedAndEveryWidgetMirrorsItsControl) {
    for (const char* name : {"frequency", "ctcss", "time_slot_second", "server_port",
                             "auto_power_off", "high_altitude", "tf_x", "time_slot", "digi_alias",
                             "write_button", "mhz_label", "frequency_label", "ctcss_label",
                             "rx_volume_label", "squelch_label", "time_slot_second_label"}) {
        EXPECT_FALSE(widget(name)->isEnabled()) << name;
    }
    // An option group is disabled button by button, so each of its buttons is asked on its own.
    EXPECT_FALSE(view.option_button("tx_power", 0)->isEnabled());
    EXPECT_FALSE(view.option_button("tx_power", 1)->isEnabled());
    expect_view_mirrors(view, window);
}

TEST_F(GuiTest, HintLineWrapsOntoTwoLines) {
    auto* line = widget<QLabel>("status_line");
    EXPECT_TRUE(line->wordWrap());
    EXPECT_GE(line->height(), 2 * line->fontMetrics().lineSpacing());
    // The model's text breaks lines with CR LF, while the label is expected to hold a bare LF and
    // to keep the runs of spaces.
    window.show_status(u"Connection is successful\r\nRead Error..Again  try  read..........");
    EXPECT_EQ(status(), "Connection is successful\nRead Error..Again  try  read..........");
}

// One round of typing: the keys sent to a control, and the text that both the line edit and the
// model must hold afterwards.
struct Typing {
    const char* control;
    QString keys;
    QString shown;
};

TEST_F(GuiTest, TypedKeysGoThroughTheKeyFilterAndLimit) {
    const Typing cases[] = {
        {"callsign", "dl1abc", "DL1ABC"},             // callsign: upper case
        {"callsign", "abcdefgh", "ABCDEF"},           // limit 6
        {"low_speed", "1a2b", "12"},                  // smart beaconing: digits only
        {"slow_rate", "12345", "1234"},               // limit 4
        {"passcode", "x9-8 7", "987"},                // passcode: digits only
        {"path1", "wide", "WIDE"},                    // editable combo box with a key hook
        {"comment", "Hello, world", "Hello, world"},  // no filter
    };
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.control);
        QLineEdit* line = edit(c.control);
        // Select all and delete first: the cases share one window, and "callsign" comes twice.
        // Without this the second round would begin behind "DL1ABC", already at the limit of 6.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, c.keys);
        EXPECT_EQ(line->text(), c.shown);
        // The cast to a reference throws std::bad_cast if a case names a control without editable
        // text.
        EXPECT_EQ(QString::fromStdU16String(
                      dynamic_cast<base::EditableText&>(*window.find(c.control)).text()),
                  c.shown);
    }
}

TEST_F(GuiTest, BackspacePassesTheFilterAndDeletesBeforeTheCursor) {
    QLineEdit* line = edit("slow_rate");
    QTest::keyClicks(line, "123");
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(window.slow_rate.text(), u"12");
    // The cursor the user moved is where the model deletes.
    QTest::keyClick(line, Qt::Key_Left);
    // The cursor now stands between "1" and "2", so "1" goes and "2" stays. The "9" typed next
    // lands before it, giving "92" with the cursor at 1.
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(window.slow_rate.text(), u"2");
    QTest::keyClicks(line, "9");
    EXPECT_EQ(line->text(), "92");
    EXPECT_EQ(line->cursorPosition(), 1);
}

TEST_F(GuiTest, ASelectionIsReplacedAndAPasteMeetsTheFilter) {
    QLineEdit* callsign = edit("callsign");
    QTest::keyClicks(callsign, "abc");
    // Selects "BC" in "ABC". The typed "x" is put in upper case and replaces both letters, which
    // leaves "AX".
    callsign->setSelection(1, 2);
    QTest::keyClicks(callsign, "x");
    EXPECT_EQ(window.callsign.text(), u"AX");

    // The limit counts only characters that pass the filter: the digits 4567 are cut to 456.
    // Cutting the pasted text to three characters first would leave "4b5", and so just 45.
    QApplication::clipboard()->setText("4b5-6 7");
    QLineEdit* speed = edit("low_speed");
    QTest::keyClick(speed, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.low_speed.text(), u"456");
    EXPECT_EQ(speed->text(), "456");
}

TEST_F(GuiTest, PickingSmartAppliesTheModeTypingItDoesNot) {
    auto* mode = widget<QComboBox>("transmit_mode");
    // Starting from "Manual" turns the smart beaconing fields off, so the checks below would
    // notice if typing turned them on.
    pick_with_pointer(mode, 0);  // "Manual": the fixed delay, no smart beaconing
    EXPECT_EQ(window.transmit_mode.text(), u"Manual");
    EXPECT_FALSE(widget("low_speed")->isEnabled());
    EXPECT_TRUE(widget("delay_time")->isEnabled());

    // Typed, confirmed with Enter and left: still no pick, in whatever case it is typed.
    QLineEdit* line = edit("transmit_mode");
    for (const char* typed : {"Smart", "smart"}) {
        SCOPED_TRACE(typed);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, typed);
        // Enter and the loss of focus are both moments when an editable combo box may match its
        // text to a list item, so both are tried.
        QTest::keyClick(line, Qt::Key_Return);
        edit("callsign")->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !line->hasFocus(); }));
        // The text must stay in the case typed: "smart" is not completed to the list's "Smart".
        EXPECT_EQ(line->text(), typed);
        EXPECT_FALSE(widget("low_speed")->isEnabled());
        EXPECT_TRUE(widget("delay_time")->isEnabled());
    }

    pick_with_pointer(mode, 3);  // "Smart"
    EXPECT_EQ(line->text(), "Smart");
    EXPECT_TRUE(widget("low_speed")->isEnabled());
    EXPECT_FALSE(widget("delay_time")->isEnabled());
}

TEST_F(GuiTest, TickingMicEEnablesTheMessageList) {
    auto* mic_e = widget<QCheckBox>("mic_e");
    QWidget* messages = widget("mic_e_message");
    std::vector<std::pair<Qt::CheckState, bool>> seen;
    // Three clicks show that the box has just two states: with a third, partly ticked state the
    // sequence would differ. The message list is read after each click, so it must follow at once.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(mic_e, Qt::LeftButton, {}, mic_e->rect().center());
        seen.emplace_back(mic_e->checkState(), messages->isEnabled());
    }
    const std::vector<std::pair<Qt::CheckState, bool>> expected = {
        {Qt::Checked, true}, {Qt::Unchecked, false}, {Qt::Checked, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(window.mic_e.value(), base::CheckBox::ticked);
}

// A help text stands while the pointer is over its field, and gives way to the last result
// once the pointer has left: crossing fields on the way to a button loses nothing.
TEST_F(GuiTest, HelpTextsGiveWayToTheLastResultWhenThePointerLeaves) {
    window.show_status(u"Connection fails");
    hover(widget("low_speed"));
    EXPECT_EQ(status(), "Low speed : 1-999 km/h  default 10");
    hover(widget("slow_rate"));
    EXPECT_EQ(status(), "Slow rate: 1-9999 s  default 300");
    // Off both, onto the bare frame.
    QWidget* frame = widget("smart_beaconing_frame");
    // Three pixels in from the frame's lower right corner, clear of the fields.
    QTest::mouseMove(frame, QPoint(frame->width() - 3, frame->height() - 3));
    EXPECT_EQ(status(), "Connection fails");
    // A disabled field shows nothing.
    window.low_speed.set_enabled(false);
    hover(widget("low_speed"));
    EXPECT_EQ(status(), "Connection fails");
    // A result that came while the help text stood is the one that stays.
    hover(widget("rx_volume"));
    // This replaces "Connection fails" as the text to come back to, although a help text is
    // standing when it arrives.
    window.show_status(u"Write successful !");
    QTest::mouseMove(frame, QPoint(frame->width() - 3, frame->height() - 3));
    EXPECT_EQ(status(), "Write successful !");
}

TEST_F(GuiTest, PointerOverRxVolumeReplacesAStatusMessage) {
    window.show_status(u"Write successful !");
    EXPECT_EQ(status(), "Write successful !");
    hover(widget("rx_volume"));
    EXPECT_EQ(status(), "Rx Volume 1-9   (Default 8)");
    // The help texts keep their trailing spaces.
    hover(widget("dcd"));
    EXPECT_EQ(status(),
              "Software DCD: 0:  Blue led  display squelch  1: Blue led  display  Software DCD ");
}

TEST_F(GuiTest, TheTitleTakesItsHoverLook) {
    auto* title = widget<QLabel>("title_label");
    // Checked before the pointer arrives, so that the underline found later is known to come from
    // hovering.
    EXPECT_FALSE(title->font().underline());
    hover(title);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(title->font().underline());
}

TEST_F(GuiTest, LoadDefaultShowsInEveryWidgetWithoutEcho) {
    // Both counters are connected before the click and must end at exactly 1. If a widget sent the
    // value it was just given back to the model as a user's edit, a second signal could be
    // counted.
    int text_changes = 0;
    window.callsign.on_change.connect([&] { ++text_changes; });
    int slider_updates = 0;
    window.squelch.on_update.connect([&] { ++slider_updates; });
    QTest::mouseClick(widget("load_default_button"), Qt::LeftButton);
    EXPECT_EQ(status(), "Default Load Successed");
    EXPECT_EQ(edit("callsign")->text(), "NOCALL");
    EXPECT_EQ(widget<QSlider>("rx_volume")->value(), 8);
    EXPECT_TRUE(view.option_button("decode_output", 0)->isChecked());
    EXPECT_EQ(text_changes, 1);
    EXPECT_EQ(slider_updates, 1);
    expect_view_mirrors(view, window);
}

TEST_F(GuiTest, SlidersAndOptionButtonsSetTheirControls) {
    auto* squelch = widget<QSlider>("squelch");
    squelch->setFocus();
    QTest::keyClick(squelch, Qt::Key_Right);
    QTest::keyClick(squelch, Qt::Key_Right);
    EXPECT_EQ(window.squelch.value(), 2);
    QTest::mouseClick(view.option_button("decode_output", 2), Qt::LeftButton);
    // Choosing button 1 must also release button 2, in the model and on the screen.
    QTest::mouseClick(view.option_button("decode_output", 1), Qt::LeftButton);
    EXPECT_EQ(window.decode_output.selected(), 1u);
    EXPECT_FALSE(view.option_button("decode_output", 2)->isChecked());
}

TEST_F(GuiTest, TheMonitorKeepsItsLastLineInViewOnceWidened) {
    auto* monitor = widget<QPlainTextEdit>("monitor");
    // The monitor starts out of view. toggle_monitor widens the window to bring it and
    // "high_altitude" into sight, and a second call takes the window back to its designed size.
    EXPECT_TRUE(monitor->visibleRegion().isEmpty());
    view.toggle_monitor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor->visibleRegion().isEmpty(); }));
    EXPECT_FALSE(widget("high_altitude")->visibleRegion().isEmpty());

    std::u16string log;
    // Sixty lines, numbered 00 to 09 over and over. The log ends in a line break, so the cursor
    // comes to rest on an empty last line.
    for (int i = 0; i < 60; ++i) {
        log += u'0';
        log += char16_t(u'0' + i % 10);
        log += u"=line\r\n";
    }
    window.monitor.set_text(log);
    EXPECT_EQ(monitor->toPlainText(), shown_text(log));
    EXPECT_EQ(monitor->textCursor().position(), monitor->toPlainText().size());
    // The last line is in view (at a scale where only part of the line above it fits, the bar
    // need not be at its very end).
    EXPECT_TRUE(monitor->viewport()->rect().contains(monitor->cursorRect()));
    // QPlainTextEdit scrolls by lines, so the allowance of 1 is one line of text.
    EXPECT_GE(monitor->verticalScrollBar()->value(), monitor->verticalScrollBar()->maximum() - 1);

    view.toggle_monitor();
    EXPECT_EQ(view.form()->size(), view.designed_size());
    EXPECT_TRUE(monitor->isHidden());
}

// The page not shown at start is built when it is first shown: its widgets show with it, mirror
// their controls, take their place in the tab chain, and the page has its progress bar.
TEST_F(GuiTest, ThePageNotShownAtStartIsBuiltWhenFirstShown) {
    // findChild looks only among widgets that already exist, so a null here means the page has not
    // been built yet.
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("Text27")), nullptr);
    EXPECT_EQ(view.progress_bars().size(), 1u);

    window.tabs.set_current_page(1);
    auto* callsign = view.findChild<QLineEdit*>(QStringLiteral("Text27"));
    ASSERT_NE(callsign, nullptr);
    EXPECT_EQ(callsign, view.widget("gprs_callsign"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return callsign->isVisible(); }));
    EXPECT_TRUE(widget("gprs_display_frame")->isVisible());
    EXPECT_FALSE(widget("monitor")->isVisible());
    EXPECT_EQ(view.progress_bars().size(), 2u);
    // The page takes the form's font; the application's, which dialogs use, stays its own.
    EXPECT_EQ(callsign->font(), view.font());
    EXPECT_NE(QApplication::font(), view.font());
    callsign->setFocus(Qt::TabFocusReason);
    QTest::keyClick(callsign, Qt::Key_Tab);
    QWidget* ssid = widget("gprs_ssid");
    // Focus may sit on a widget inside the SSID control, such as the line edit of a combo box, so
    // a descendant counts too.
    EXPECT_TRUE(QApplication::focusWidget() == ssid ||
                ssid->isAncestorOf(QApplication::focusWidget()));
    QApplication::processEvents();  // the monitor shows what the page's read logged
    expect_view_mirrors(view, window);
}

}  // namespace
}  // namespace ornix::hosts::test
