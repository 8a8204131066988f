#include <QCoreApplication>
#include <QPlainTextEdit>

#include <string>

#include "gui/model_widgets.h"
#include "gui_fixture.h"

namespace ornix::gui::test {
namespace {

// The GPRS monitor grows by a character per received byte. A burst is shown once control is
// back in the event loop, exactly as the window holds it (emptied past 2000 characters, caret
// at the end); a text replaced rather than grown shows at once.
TEST_F(GuiTest, TheMonitorShowsABurstOnceBackInTheEventLoop) {
    auto* monitor = widget<QPlainTextEdit>("Text24");
    std::u16string noise;
    for (int i = 0; i < 2600; ++i) noise += i % 40 == 39 ? u'\r' : char16_t(u'a' + i % 26);
    noise += u"\r\nOK";
    for (char16_t ch : noise) window.Text24.set_text(window.Text24.text() + ch);
    ASSERT_LT(window.Text24.text().size(), noise.size());  // emptied once on the way
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor->toPlainText(), shown_text(window.Text24.text()));
    EXPECT_EQ(monitor->textCursor().position(), monitor->toPlainText().size());

    window.Text24.set_text(u"Start read......");
    EXPECT_EQ(monitor->toPlainText(), QStringLiteral("Start read......"));
}

}  // namespace
}  // namespace ornix::gui::test
