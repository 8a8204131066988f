/*
 * Builds a bare window and checks what construction alone gives it: the design values of a sample
 * of controls, the lists it fills and the state it starts in. Each test makes its own window, with
 * no host, settings folder or program around it, so the results depend on no port, file or test
 * order.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

namespace ornix::app {
namespace {

// Pages count from 0: page 1 is the one captioned GPRS SETUP, and -1 marks a control on neither
// page.
TEST(MainWindow, HoldsEveryCatalogueControlWithItsDesign) {
    MainWindow w;
    EXPECT_EQ(w.Text1.max_length(), 6u);
    EXPECT_EQ(w.Text25.max_length(), 5u);
    EXPECT_TRUE(w.Combo7.list_only());
    EXPECT_FALSE(w.Combo3.list_only());
    EXPECT_EQ(w.Combo9.container, "Frame15");
    EXPECT_EQ(w.Combo9.page, 0);
    EXPECT_EQ(w.Combo17.page, 1);
    EXPECT_EQ(w.Text18.page, 1);
    EXPECT_EQ(w.TxtDisp.page, -1);
    EXPECT_EQ(w.Label20.caption(), u" ORNIX APRS Tracker");
    EXPECT_EQ(w.Check15.caption(), u"Blue LED ");
    EXPECT_EQ(w.Option1.size(), 2u);
    EXPECT_EQ(w.Option2.button(2).caption, u"UI Out");
    EXPECT_EQ(w.Slider1.min(), 1);
    EXPECT_EQ(w.Slider1.max(), 9);
    EXPECT_EQ(w.Slider3.value(), 0);
    EXPECT_EQ(w.SSTab1.page_caption(1), u"GPRS SETUP");
}

TEST(MainWindow, FixedListsAsFilledAtStartUp) {
    MainWindow w;
    // 45 negative entries, 0 and 45 positive ones make 91, so index 45 holds 0. The size is
    // asserted first because the reads below would run past the end of a shorter list.
    ASSERT_EQ(w.Combo6.items().size(), 91u);
    EXPECT_EQ(w.Combo6.items().front(), u"-45");
    EXPECT_EQ(w.Combo6.items()[45], u"0");
    EXPECT_EQ(w.Combo6.items().back(), u"45");
    ASSERT_EQ(w.Combo5.items().size(), 14u);
    EXPECT_EQ(w.Combo17.items().front(), u"1");
    EXPECT_EQ(w.Combo17.items().back(), u"14");
    EXPECT_EQ(w.Combo13.items().size(), 10u);
    EXPECT_EQ(w.Combo15.items(), (std::vector<std::u16string>{u"asia.aprs2.net", u"japan.aprs2.net",
                                                              u"euro.aprs2.net"}));
    EXPECT_EQ(w.Combo18.items()[2], u"\u516C\u91CC");
    EXPECT_TRUE(w.CmbCommPort.items().empty());
}

TEST(MainWindow, StateAfterStartUp) {
    MainWindow w;
    EXPECT_EQ(w.TxtDisp.text(), u"Text16");
    EXPECT_EQ(w.Text20.text(), u"14580");
    EXPECT_EQ(w.Text17.text(), u"--");
    EXPECT_EQ(w.Text1.text(), u"");
    for (auto* c : std::initializer_list<toolkit::Control*>{
             &w.Text3, &w.Text20, &w.Check5, &w.Check7, &w.Check12, &w.Command2, &w.Label1,
             &w.Label2, &w.Label31, &w.Label37, &w.Text5, &w.Text17, &w.Combo8, &w.Check14,
             &w.Label21, &w.Label39}) {
        EXPECT_FALSE(c->enabled()) << c->name();
    }
    EXPECT_FALSE(w.Option1.button(0).enabled);
    EXPECT_FALSE(w.Option1.selected());
    EXPECT_FALSE(w.Option2.selected());
    EXPECT_TRUE(w.Command1.enabled());
    EXPECT_EQ(w.SSTab1.current_page(), 0);
}

}  // namespace
}  // namespace ornix::app
