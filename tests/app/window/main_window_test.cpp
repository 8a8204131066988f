/*
 * Pins down a MainWindow as its constructor leaves it: the limits, captions and pages of its
 * controls, the lists filled at start-up, and which controls begin disabled. Each test builds its
 * own window and only reads from it, so no test depends on another. The expected values are
 * written out as literals, so a deliberate change to the window has to be made here as well.
 */
#include "app/window/main_window.h"

#include <gtest/gtest.h>

namespace ornix::app {
namespace {

TEST(MainWindow, HoldsEveryCatalogueControlWithItsDesign) {
    MainWindow w;
    EXPECT_EQ(w.callsign.max_length(), 6u);
    EXPECT_EQ(w.passcode.max_length(), 5u);
    EXPECT_TRUE(w.symbol_table.list_only());
    EXPECT_FALSE(w.transmit_mode.list_only());
    EXPECT_EQ(w.path1_hops.container, "rf_page");
    EXPECT_EQ(w.path1_hops.page, 0);
    EXPECT_EQ(w.gprs_ssid.page, 1);
    EXPECT_EQ(w.apn.page, 1);
    EXPECT_EQ(w.monitor.page, -1);
    EXPECT_EQ(w.title_label.caption(), u" ORNIX APRS Tracker");
    EXPECT_EQ(w.blue_led.caption(), u"Blue LED ");
    EXPECT_EQ(w.tx_power.size(), 2u);
    EXPECT_EQ(w.decode_output.button(2).caption, u"UI Out");
    EXPECT_EQ(w.rx_volume.min(), 1);
    EXPECT_EQ(w.rx_volume.max(), 9);
    EXPECT_EQ(w.squelch.value(), 0);
    EXPECT_EQ(w.tabs.page_caption(1), u"GPRS SETUP");
}

TEST(MainWindow, FixedListsAsFilledAtStartUp) {
    MainWindow w;
    // -45 to 45 with zero makes 91 items, which puts 0 at index 45. The ASSERT ends the test on a
    // wrong size, before a shorter list could be indexed past its end.
    ASSERT_EQ(w.longitude_offset.items().size(), 91u);
    EXPECT_EQ(w.longitude_offset.items().front(), u"-45");
    EXPECT_EQ(w.longitude_offset.items()[45], u"0");
    EXPECT_EQ(w.longitude_offset.items().back(), u"45");
    ASSERT_EQ(w.ssid.items().size(), 14u);
    EXPECT_EQ(w.gprs_ssid.items().front(), u"1");
    EXPECT_EQ(w.gprs_ssid.items().back(), u"14");
    EXPECT_EQ(w.path3_hops.items().size(), 10u);
    EXPECT_EQ(w.server.items(), (std::vector<std::u16string>{u"asia.aprs2.net", u"japan.aprs2.net",
                                                             u"euro.aprs2.net"}));
    EXPECT_EQ(w.distance_unit.items()[2], u"\u516C\u91CC");
    EXPECT_TRUE(w.com_port.items().empty());
}

TEST(MainWindow, StateAfterStartUp) {
    MainWindow w;
    EXPECT_EQ(w.monitor.text(), u"Text16");
    EXPECT_EQ(w.server_port.text(), u"14580");
    EXPECT_EQ(w.time_slot_second.text(), u"--");
    EXPECT_EQ(w.callsign.text(), u"");
    // The controls differ in type, so the loop reaches them through base::Control pointers and
    // prints the name, without which a failure would not tell which one was enabled.
    for (auto* c : std::initializer_list<base::Control*>{
             &w.frequency, &w.server_port, &w.auto_power_off, &w.high_altitude, &w.tf_x,
             &w.write_button, &w.mhz_label, &w.frequency_label, &w.rx_volume_label,
             &w.squelch_label, &w.ctcss, &w.time_slot_second, &w.digi_alias, &w.time_slot,
             &w.ctcss_label, &w.time_slot_second_label}) {
        EXPECT_FALSE(c->enabled()) << c->name();
    }
    EXPECT_FALSE(w.tx_power.button(0).enabled);
    EXPECT_FALSE(w.tx_power.selected());
    EXPECT_FALSE(w.decode_output.selected());
    EXPECT_TRUE(w.read_button.enabled());
    EXPECT_EQ(w.tabs.current_page(), 0);
}

}  // namespace
}  // namespace ornix::app
