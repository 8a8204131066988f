/*
 * Tests the desktop host and the window together: the file dialogs, the port listing, and Exit and
 * Read Config against a simulated tracker on a pseudo-terminal. Modal file dialogs hold up their
 * caller, so each test installs a when_shown callback first, which copies the dialog's state and
 * then closes it. The exit question does not block, so click_exit waits for it and hands it back
 * still open. The tracker tests need pseudo-terminals and are left out on Windows.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QProgressBar>
#include <QStandardPaths>

#include <algorithm>
#include <set>
#include <string>

#include "base/platform/text.h"
#include "domain/settings/port_settings.h"
#include "gui_fixture.h"
#ifndef _WIN32
#include "sim/pty_tracker.h"
#endif

namespace ornix::hosts::test {
namespace {

TEST(QtFilter, TurnsDescriptionPatternPairsIntoNameFilters) {
    // Pairs are split at the bars, semicolons between patterns become spaces, and pairs are joined
    // with ";;". A description that already ends in its pattern does not get it twice, and an
    // empty filter stays empty.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"Config file|*.ini", "Config file (*.ini)"},
        {u"Ini Files (*.ini)|*.ini", "Ini Files (*.ini)"},
        {u"Text|*.ini;*.txt", "Text (*.ini *.txt)"},
        {u"Ini|*.ini|All files|*.*", "Ini (*.ini);;All files (*.*)"},
        {u"", ""},
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(qt_filter(filter), expected) << QString::fromUtf16(filter).toStdString();
    }
}

#ifndef _WIN32
TEST_F(GuiTest, PortsAreListedOnceDrawnAndAgainWhenDevicesComeOrGo) {
    // Nothing is watched while the window is being set up: closing a watch stalls.
    EXPECT_EQ(view.findChild<QFileSystemWatcher*>(), nullptr);
    // Compared with a count taken here, as setting up the window may already have listed the
    // ports.
    const int before = host.listings;
    watch_ports(view, program);
    EXPECT_EQ(host.listings, before + 1);
    auto* devices = view.findChild<QFileSystemWatcher*>();
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(devices->directories(), QStringList{QStringLiteral("/dev")});
    // What the watch reports when a device node appears or goes.
    QMetaObject::invokeMethod(devices, "directoryChanged", Q_ARG(QString, QStringLiteral("/dev")));
    // The signal is raised by hand, so no real device has to come or go; one signal gives exactly
    // one more listing.
    EXPECT_EQ(host.listings, before + 2);
}
#endif

// A copy of what the dialog showed, taken while it was open, so the checks can run after the
// host's call has returned.
struct DialogSeen {
    QString title;
    QStringList filters;
    QString folder;
    QStringList chosen;
    bool asks_before_overwrite = false;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};

// The values follow the order of the fields in DialogSeen; a field added or moved there has to be
// matched here. Qt's option is a "don't", hence the negation.
DialogSeen look_at(QFileDialog* dialog) {
    return {dialog->windowTitle(),
            dialog->nameFilters(),
            dialog->directory().absolutePath(),
            dialog->selectedFiles(),
            !dialog->testOption(QFileDialog::DontConfirmOverwrite),
            dialog->fileMode()};
}

TEST_F(GuiTest, SaveDialogShowsTheRequestAndGivesTheChosenFile) {
    DialogSeen seen;
    // Set up before save_dialog, which returns only once the dialog is closed.
    when_shown<QFileDialog>([&](QFileDialog* dialog) {
        seen = look_at(dialog);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast.
        static_cast<QDialog*>(dialog)->accept();
    });
    // A name without extension gets the default suffix, before any overwrite prompt.
    const auto chosen = host.save_dialog(
        {u"Save to file", u"Config file|*.ini", settings.path(), u"tracker", true, u"ini"});
    EXPECT_EQ(seen.title, "Save to file");
    EXPECT_EQ(seen.filters, QStringList{"Config file (*.ini)"});
    // Compared as QDir, not as text, so a different spelling of the same folder does not fail the
    // test.
    EXPECT_EQ(QDir(seen.folder), QDir(QString::fromStdString(settings.path().string())));
    ASSERT_EQ(seen.chosen.size(), 1);
    EXPECT_TRUE(seen.chosen.front().endsWith("/tracker.ini"));
    EXPECT_TRUE(seen.asks_before_overwrite);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, settings.path() / "tracker.ini");
}

TEST_F(GuiTest, OpenDialogCancelledGivesNothing) {
    DialogSeen seen;
    when_shown<QFileDialog>([&](QFileDialog* dialog) {
        seen = look_at(dialog);
        dialog->reject();
    });
    // A cancelled dialog gives an empty result, which converts to false.
    EXPECT_FALSE(
        host.open_dialog({u"Load file", u"Config file|*.ini", settings.path(), u"", false}));
    EXPECT_EQ(seen.title, "Load file");
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
    EXPECT_FALSE(seen.asks_before_overwrite);
}

TEST_F(GuiTest, ADialogWithoutAFolderOpensInTheUsersDocuments) {
    DialogSeen seen;
    when_shown<QFileDialog>([&](QFileDialog* dialog) {
        seen = look_at(dialog);
        dialog->reject();
    });
    host.open_dialog({u"Load file", u"Config file|*.ini", {}, u"", false});
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // A home without that folder starts at home, never in the working folder.
    EXPECT_EQ(QDir(seen.folder), documents.exists() ? documents : QDir::home());
}

#ifndef _WIN32
// A tracker on a pseudo-terminal, already in setup, remembered as the port.
class WithTracker : public GuiTest {
  protected:
    // Static, as it supplies the options while the tracker member is still being built.
    static sim::TrackerOptions in_setup() {
        sim::TrackerOptions options;
        options.in_setup = true;
        return options;
    }
    // Call this before clicking Exit: the port is taken from the settings file, and the device
    // name is known only once the tracker exists.
    void remember_port() {
        domain::write_ini(domain::kPortSettingsSection, domain::kKeyPortNo,
                          base::from_utf8(tracker.device()), program.settings_file());
    }
    // The state is copied out within the callback, the only place where the test sees the tracker
    // itself.
    bool tracker_in_setup() const {
        bool in_setup = false;
        tracker.inspect([&](const sim::VirtualTracker& t) { in_setup = t.in_setup(); });
        return in_setup;
    }

    // Built after the fixture's program and destroyed before it.
    sim::PtyTracker tracker{in_setup()};
};

struct QuestionSeen {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool default_is_no = false;
    Qt::WindowModality modality = Qt::NonModal;
};

// Clicks Exit and gives the question it opened, once it is shown; the click has returned by
// then, as the question holds up nothing.
QMessageBox* click_exit(QWidget* exit, QuestionSeen& seen) {
    QTest::mouseClick(exit, Qt::LeftButton);
    QMessageBox* box = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->isVisible();
    });
    // The wait gave up without a visible question; callers must check for null before they press a
    // button.
    if (!shown) return nullptr;
    // Follows the field order of QuestionSeen. The default button is compared by pointer with the
    // box's own No button.
    seen = {box->text(), box->icon(), box->standardButtons(),
            box->defaultButton() == box->button(QMessageBox::No), box->windowModality()};
    return box;
}

TEST_F(WithTracker, ExitAnsweredNoClosesThePortAndKeepsTheWindow) {
    remember_port();
    QuestionSeen seen;
    QMessageBox* box = click_exit(widget("exit_button"), seen);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(seen.text, "Are you EXIT) ?");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(seen.default_is_no);
    // The window takes no input while the question is open, but its events run.
    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_TRUE(host.serial().is_open());
    // Answering No closes the port that Exit had opened, but the tracker is not told to leave
    // setup, as the last check shows.
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    EXPECT_FALSE(host.serial().is_open());
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(status().startsWith("ComPort/dev/"));
    EXPECT_TRUE(tracker_in_setup());
}

TEST_F(WithTracker, ExitAnsweredYesTellsTheTrackerAndEnds) {
    remember_port();
    QuestionSeen seen;
    QMessageBox* box = click_exit(widget("exit_button"), seen);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(seen.text, "Are you EXIT) ?");
    // Clicked without the event dispatch in between: the end unwinds straight to the test.
    EXPECT_THROW(box->button(QMessageBox::Yes)->click(), ProgramEnded);
    // The host's terminate() closes the port before it throws, so it is already closed here.
    EXPECT_FALSE(host.serial().is_open());
    // Polled, as the tracker may handle what was sent only after the click has unwound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tracker_in_setup(); }));
}

class ReadingTracker : public GuiTest {
  protected:
    static sim::TrackerOptions options() {
        sim::TrackerOptions options;
        options.answer_setup_at = 1;
        // Replaces the record that starts with "01=" in the default set, which has to contain one.
        // In "01=DL1ABC7" the last character is the SSID, so the boxes must show "DL1ABC" and "7".
        auto callsign = std::find_if(options.records.begin(), options.records.end(),
                                     [](const std::string& r) { return r.starts_with("01="); });
        *callsign = "01=DL1ABC7";
        return options;
    }

    sim::PtyTracker tracker{options()};
};

TEST_F(ReadingTracker, ReadConfigClickFillsTheWidgets) {
    // The port typed into the port box, as a person would.
    QLineEdit* port = edit("com_port");
    QTest::keyClicks(port, QString::fromStdString(tracker.device()));

    // What the window looks like while the read runs.
    bool progress_shown = false;
    QString button_caption;
    std::set<QString> steps;
    // The click below returns only when the read is over, so a timer firing in the event loop
    // during the read takes the samples.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Samples outside the read are dropped, so the caption and the visibility keep their last
        // values from while it ran.
        if (!view.busy()) return;
        QProgressBar* bar = view.progress_bars().front();
        progress_shown = bar->isVisible();
        if (bar->isTextVisible()) steps.insert(bar->text());
        button_caption = widget<QPushButton>("read_button")->text();
    });
    // Steps shorter than the 50 ms between samples can be missed, so the checks below accept
    // either of two attempts and either kind of record step.
    probe.start(50);
    QTest::mouseClick(widget("read_button"), Qt::LeftButton);
    probe.stop();

    EXPECT_TRUE(progress_shown);
    EXPECT_EQ(button_caption, "Stop");
    // Real steps: the handshake counted against its 30 attempts, then the records.
    EXPECT_TRUE(steps.count("Handshake attempt 1 of 30") ||
                steps.count("Handshake attempt 2 of 30"))
        << steps.size();
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const QString& step) {
        return step.startsWith("Asking for the records") || step.startsWith("Records received");
    }));
    EXPECT_FALSE(view.progress_bars().front()->isVisible());
    EXPECT_EQ(status(), "Read successfully");
    EXPECT_EQ(edit("callsign")->text(), "DL1ABC");
    EXPECT_EQ(widget<QComboBox>("ssid")->currentText(), "7");
    EXPECT_EQ(widget<QComboBox>("path1")->currentText(), "WIDE1");
    EXPECT_EQ(widget<QSlider>("rx_volume")->value(), 8);
    EXPECT_TRUE(widget("write_button")->isEnabled());
    // The caption is back from "Stop", with its access key.
    EXPECT_EQ(widget<QPushButton>("read_button")->text(), "&Read Config");
    expect_view_mirrors(view, window, HiddenPage::waits);
}

#endif

}  // namespace
}  // namespace ornix::hosts::test
