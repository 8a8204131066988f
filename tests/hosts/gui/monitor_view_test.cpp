#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>

#include "gui_fixture.h"
#include "hosts/gui/model_widgets.h"

namespace ornix::hosts::test {
namespace {

// The GPRS monitor grows by a character per received byte. A burst is shown once control is
// back in the event loop, exactly as the window holds it (emptied past 2000 characters, caret
// at the end); a text replaced rather than grown shows at once.
TEST_F(GuiTest, TheMonitorShowsABurstOnceBackInTheEventLoop) {
    auto* monitor = widget<QPlainTextEdit>("gprs_monitor");
    std::u16string noise;
    for (int i = 0; i < 2600; ++i) noise += i % 40 == 39 ? u'\r' : char16_t(u'a' + i % 26);
    noise += u"\r\nOK";
    for (char16_t ch : noise) window.gprs_monitor.set_text(window.gprs_monitor.text() + ch);
    ASSERT_LT(window.gprs_monitor.text().size(), noise.size());  // emptied once on the way
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor->toPlainText(), shown_text(window.gprs_monitor.text()));
    EXPECT_EQ(monitor->textCursor().position(), monitor->toPlainText().size());

    window.gprs_monitor.set_text(u"Start read......");
    EXPECT_EQ(monitor->toPlainText(), QStringLiteral("Start read......"));

    // Only what was added is laid out; a CR LF split between two turns ends one line.
    for (const std::u16string part : {u"\r\nOK\r", u"\nAT\r", u"\r", u"\n\nE"}) {
        window.gprs_monitor.append_text(part);
        QCoreApplication::processEvents();
        EXPECT_EQ(monitor->toPlainText(), shown_text(window.gprs_monitor.text()));
    }
    EXPECT_EQ(monitor->toPlainText(), QStringLiteral("Start read......\nOK\nAT\n\n\nE"));
    EXPECT_EQ(monitor->textCursor().position(), monitor->toPlainText().size());
}

// "Save trace…" in the monitor pane's context menu writes what the trace holds to the file
// chosen.
TEST_F(GuiTest, SaveTraceWritesTheTraceToTheChosenFile) {
    base::TraceMemory trace(1 << 20);
    trace.add("     0.004 >   9600 53 45 54 55 50 0D 0A |SETUP..|\n");
    view.offer_trace(trace);
    auto* save = widget<QPlainTextEdit>("monitor")->findChild<QAction*>("save_trace");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Save trace\u2026"));

    const std::filesystem::path target = settings.path() / "line.txt";
    when_shown<QFileDialog>([&](QFileDialog* dialog) {
        // Typed, as a user would: once the name box has focus, selectFile leaves it alone.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(target.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    save->trigger();
    EXPECT_EQ(ornix::test::file_bytes(target), trace.text());
}

}  // namespace
}  // namespace ornix::hosts::test
