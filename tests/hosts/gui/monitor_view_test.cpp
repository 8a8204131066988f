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

}  // namespace
}  // namespace ornix::hosts::test
