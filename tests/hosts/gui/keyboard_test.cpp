#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/config_file.h"
#include "app/files/file_actions.h"
#include "gui_fixture.h"

namespace ornix::hosts::test {
namespace {

using app::ControlSpec;

TEST_F(GuiTest, AccessKeysAreUniquePerPageAndWork) {
    auto* tabs = widget<QTabWidget>("tabs");
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(page);
        std::vector<QKeySequence> keys;
        for (int t = 0; t < tabs->count(); ++t)
            keys.push_back(QKeySequence::mnemonic(tabs->tabText(t)));
        for (const ControlSpec& spec : app::catalogue()) {
            if (spec.kind != base::Kind::button) continue;
            const auto* control = window.find(spec.name);
            if (control->page != page) continue;
            const QKeySequence key =
                QKeySequence::mnemonic(qobject_cast<QPushButton*>(widget(spec.name))->text());
            EXPECT_FALSE(key.isEmpty()) << spec.name;
            keys.push_back(key);
        }
        auto sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
    EXPECT_EQ(qobject_cast<QPushButton*>(widget("exit_button"))->text(), "E&xit");

    widget("callsign")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    // An access key presses the button visibly first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status() == "Default Load Successed"; }));
}

TEST_F(GuiTest, AnAccessKeyOnBothPagesDoesTheSameThingOnBoth) {
    struct Key {
        int page;
        QKeySequence key;
        QString caption;
    };
    std::vector<Key> keys;
    for (const ControlSpec& spec : app::catalogue()) {
        if (spec.kind != base::Kind::button || window.find(spec.name)->page < 0) continue;
        const QString text = qobject_cast<QPushButton*>(widget(spec.name))->text();
        keys.push_back({window.find(spec.name)->page, QKeySequence::mnemonic(text),
                        QString(text).remove(QLatin1Char('&'))});
    }
    for (const Key& a : keys) {
        for (const Key& b : keys) {
            if (a.page == b.page || a.key != b.key) continue;
            // "Read" and "Read Config" both read; "Save to file" and "Save and Write" do not
            // both save a file.
            EXPECT_TRUE(a.caption.startsWith(b.caption) || b.caption.startsWith(a.caption))
                << a.caption.toStdString() << " and " << b.caption.toStdString();
        }
    }

    // No port chosen: the page and the write reach no device.
    window.com_port.set_text(u"");
    widget<QTabWidget>("tabs")->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.gprs_monitor.text().find(u"Read failed") != std::u16string::npos; }));
    widget("gprs_callsign")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return window.gprs_monitor.text().find(u"Save and Write failed") != std::u16string::npos;
    }));
}

TEST_F(GuiTest, HelpTextsAreTooltipsAndShowOnKeyboardFocus) {
    EXPECT_EQ(widget("low_speed")->toolTip(), "Low speed : 1-999 km/h  default 10");
    EXPECT_EQ(widget("squelch")->toolTip(), "Squelch 0-8 (0 = Disabled, default 1)");
    EXPECT_EQ(widget("callsign")->toolTip(),
              "The station's callsign: up to 6 letters and digits, in upper case");
    EXPECT_TRUE(widget("com_port")->toolTip().isEmpty());

    window.show_status(u"Read successfully");
    widget("com_port")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(status(), "Read successfully");  // no help text: the status stays
    widget("slow_rate")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(status(), "Slow rate: 1-9999 s  default 300");
    // Focus gone on to a control without help: the result comes back, as when the pointer leaves.
    widget("com_port")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(status(), "Read successfully");
}

TEST_F(GuiTest, AValueOutsideTheRangeItsHelpGivesIsMarked) {
    const auto red = [this](const char* name) {
        return widget(name)->palette().color(QPalette::Text) == QColor(Qt::red);
    };
    window.low_speed.set_text(u"0");
    window.ssid.set_text(u"16");
    EXPECT_TRUE(QTest::qWaitFor([&] { return red("low_speed") && red("ssid"); }));
    EXPECT_FALSE(widget("low_speed")->accessibleDescription().isEmpty());
    window.low_speed.set_text(u"10");
    window.ssid.pick(u"9");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !red("low_speed") && !red("ssid"); }));
    EXPECT_TRUE(widget("low_speed")->accessibleDescription().isEmpty());
}

TEST_F(GuiTest, ThePasswordShowsWhileTypedAndIsMaskedOtherwise) {
    window.apn_enabled.click();  // the APN fields
    QLineEdit* password = edit("apn_password");
    ASSERT_TRUE(password->isEnabled());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(password, "s3cret");
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(window.apn_password.text(), u"s3cret");
    edit("apn")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(GuiTest, TypingOverASelectionKeepsTheInnerSpace) {
    QLineEdit* callsign = edit("callsign");
    window.callsign.set_text(u"A B");
    callsign->setSelection(0, 1);
    QTest::keyClicks(callsign, "x");
    EXPECT_EQ(window.callsign.text(), u"X B");
    EXPECT_EQ(callsign->text(), "X B");
}

TEST_F(GuiTest, TheCtcssBoxShowsFourDashes) {
    EXPECT_EQ(edit("ctcss")->text(), "----");
}

TEST_F(GuiTest, TheTitleMarksAnEditorThatHoldsEdits) {
    QTest::qWait(0);
    EXPECT_FALSE(view.isWindowModified());
    QLineEdit* comment = edit("comment");
    QTest::keyClicks(comment, "hi");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isWindowModified(); }));
    // Typed back to what was there: nothing to save.
    QTest::keyClick(comment, Qt::Key_Backspace);
    QTest::keyClick(comment, Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isWindowModified(); }));

    // Saved: the mark goes, though no field changed. The name is typed without ".ini".
    QTest::mouseClick(widget("load_default_button"), Qt::LeftButton);  // fields a save takes
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isWindowModified(); }));
    const QString typed = QString::fromStdU16String((settings.path() / "mine").u16string());
    when_shown<QFileDialog>([typed](QFileDialog* dialog) {
        // Typed into the name box: selectFile computes the name against the folder the dialog
        // may still be loading, and can leave the box empty, so that accept opens the folder.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(typed);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(widget("save_file_button"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isWindowModified(); }));
    const auto saved = settings.path() / "mine.ini";
    EXPECT_TRUE(std::filesystem::is_regular_file(saved));
    EXPECT_EQ(window.status_line.caption(), u"Saved to " + app::path_text(saved));

    // Edited and saved again under the same name: the status line stays the same, the mark
    // still goes.
    QTest::keyClicks(comment, "!");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isWindowModified(); }));
    when_shown<QFileDialog>([&saved](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdU16String(saved.u16string()));
        // The dialog asks before replacing the file: Yes.
        when_shown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(widget("save_file_button"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isWindowModified(); }));
}

TEST_F(GuiTest, EditsAreKeptInBackupsBeforeTheyAreReplaced) {
    QTest::keyClicks(edit("callsign"), "dl1abc");
    // A read that brings nothing replaces nothing: the edits stay, still marked, unkept.
    window.com_port.set_text(u"/dev/ornix-no-such-port");
    QTest::mouseClick(widget("read_button"), Qt::LeftButton);
    EXPECT_EQ(edit("callsign")->text(), "DL1ABC");
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isWindowModified(); }));
    const auto kept = [&] {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(app::backups_folder(program), ec))
            files.push_back(entry.path());
        return files;
    };
    EXPECT_TRUE(kept().empty());

    // Load Default replaces them: they are kept first, and Load file brings them back.
    QTest::mouseClick(widget("load_default_button"), Qt::LeftButton);
    ASSERT_EQ(kept().size(), 1u);
    app::load_from_path(window, kept().front());
    EXPECT_EQ(window.callsign.text(), u"DL1ABC");

    // An editor without edits leaves nothing behind.
    QTest::mouseClick(widget("load_default_button"), Qt::LeftButton);
    app::mark_editor_clean(program);
    QTest::mouseClick(widget("load_default_button"), Qt::LeftButton);
    EXPECT_EQ(kept().size(), 2u);  // the last Load Default found no edits
}

}  // namespace
}  // namespace ornix::hosts::test
