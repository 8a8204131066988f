#include <QTabBar>
#include <QTabWidget>

#include "gui_fixture.h"

namespace ornix::hosts::test {
namespace {

TEST_F(GuiTest, OnAScreenSmallerThanTheFormTheWindowScrollsToWhatHasFocus) {
    // The window as the screen allows it: smaller than the form.
    view.resize(view.designed_size() / 2);
    QWidget* exit = widget("exit_button");
    ASSERT_TRUE(QTest::qWaitFor([&] { return exit->visibleRegion().isEmpty(); }));
    exit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exit->visibleRegion().isEmpty(); }));
    EXPECT_EQ(exit->visibleRegion().boundingRect(), exit->rect());
}

// The tab bar is as wide as the form: taking focus it shows its current tab, where it would
// otherwise be centred and cut off the left edge of the form.
TEST_F(GuiTest, ATabBarTakingFocusOnAScreenSmallerThanTheFormShowsItsCurrentTab) {
    view.resize(view.designed_size() / 2);
    auto* bar = widget<QTabWidget>("tabs")->tabBar();
    ASSERT_GT(bar->width(), view.width());
    for (int page : {1, 0}) {
        window.tabs.set_current_page(page);
        bar->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->hasFocus(); }));
        const QRect tab = bar->tabRect(bar->currentIndex());
        EXPECT_EQ(bar->visibleRegion().intersected(tab), QRegion(tab)) << page;
        EXPECT_TRUE(bar->visibleRegion().contains(QPoint(0, tab.center().y()))) << page;
        widget("exit_button")->setFocus(Qt::TabFocusReason);
    }
}

}  // namespace
}  // namespace ornix::hosts::test
