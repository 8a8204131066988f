#include <QLineEdit>

#include "app/link/receive.h"
#include "gui_fixture.h"

namespace ornix::hosts::test {
namespace {

// A report arrives byte by byte: what it changes is shown once control is back in the event
// loop, once however often it changed; a change from elsewhere shows at once.
TEST_F(GuiTest, WhatTheReceiveSideChangesIsShownOncePerTurnOfTheEventLoop) {
    QLineEdit* callsign = edit("callsign");
    const QString before = callsign->text();
    int shown = 0;
    QObject::connect(callsign, &QLineEdit::textChanged, [&] { ++shown; });
    app::receive_bytes(program.link, window, "01=DL1ABC\r\n01=DL2XYZ\r\n");
    EXPECT_EQ(window.callsign.text(), u"DL2XYZ");
    EXPECT_EQ(callsign->text(), before);
    QApplication::processEvents();
    EXPECT_EQ(callsign->text(), QStringLiteral("DL2XYZ"));
    EXPECT_EQ(shown, 1);

    window.callsign.set_text(u"N0CALL");
    EXPECT_EQ(callsign->text(), QStringLiteral("N0CALL"));
}

// What arrives for the page not shown is laid out when that page is shown.
TEST_F(GuiTest, AFieldOnThePageNotShownFollowsItsControlOnceShown) {
    window.tabs.set_current_page(1);
    auto* callsign = edit("callsign");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !callsign->isVisible(); }));

    app::receive_bytes(program.link, window, "01=DL1ABC\r\n");
    QApplication::processEvents();
    EXPECT_EQ(window.callsign.text(), u"DL1ABC");

    window.tabs.set_current_page(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return callsign->isVisible(); }));
    EXPECT_EQ(callsign->text(), QStringLiteral("DL1ABC"));
    QApplication::processEvents();  // the monitors show what switching pages logged
    expect_view_mirrors(view, window);
}

}  // namespace
}  // namespace ornix::hosts::test
