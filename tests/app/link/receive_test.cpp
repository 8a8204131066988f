#include "app/link/receive.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "app/window/main_window.h"
#include "domain/settings/port_settings.h"
#include "support/receiving.h"
#include "support/temp_folder.h"
#include "support/virtual_host.h"

namespace ornix::app {
namespace {

using namespace ornix::domain;

using test::ReceivingWindow;

TEST(Receive, ARecordIsAppliedAsItArrivesInChunks) {
    ReceivingWindow w;
    w.receive("0");
    EXPECT_EQ(w.link.config_received, 0);
    w.receive("0=AXY");
    EXPECT_EQ(w.link.config_received, 1);
    EXPECT_EQ(w.tracker_version.caption(), u"AXY");
    EXPECT_TRUE(w.digipeater.enabled());
    w.receive("Z");
    EXPECT_EQ(w.digipeater.value(), base::CheckBox::clear);
    w.receive("T1\r\n");
    EXPECT_EQ(w.tracker_version.caption(), u"AXYZT1");
    EXPECT_EQ(w.digipeater.value(), base::CheckBox::greyed);
    EXPECT_TRUE(w.link.line_buffer.empty());
}

// A GPRS reply is recognised whether its marker arrived byte by byte or was already in the
// buffer, as the last line of a loaded file leaves it.
TEST(Receive, AGprsReplyIsFoundWhereverItsMarkerCameFrom) {
    ReceivingWindow arrived;
    arrived.receive("xx pass 1");
    arrived.receive("2345");
    EXPECT_EQ(arrived.passcode.text(), u"12345");

    ReceivingWindow loaded;
    loaded.link.line_buffer = u"xx pass 1";
    loaded.receive("2345");
    EXPECT_EQ(loaded.passcode.text(), u"12345");

    // A line end forgets the marker: the next line holds none.
    ReceivingWindow ended;
    ended.receive("xx pass 1\r");
    ended.receive("2345");
    EXPECT_EQ(ended.passcode.text(), u"1");
}

TEST(Receive, FlagsAndLineEnds) {
    ReceivingWindow w;
    w.receive("03=1\r\n");
    EXPECT_EQ(w.link.config_received, 0);
    EXPECT_TRUE(w.decode_output.value(0));
    w.receive("02=3\n");
    EXPECT_EQ(w.link.config_received, 1);
    EXPECT_EQ(w.ptt_delay.text(), u"180ms");

    w.receive("SETUP");
    EXPECT_EQ(w.link.setup_acknowledged, 1);

    // The buffer empties after the K: "AY01=X" is no record.
    w.receive("\rOKAY01=X");
    EXPECT_EQ(w.link.write_acknowledged, 1);
    EXPECT_EQ(w.link.line_buffer, u"AY01=X");
    EXPECT_EQ(w.callsign.text(), u"");

    for (const char* end : {"\n", "\r", "\r\n", "\r\n\r\n"}) {
        w.receive(std::string("16=144.6400") + end);
        EXPECT_TRUE(w.link.line_buffer.empty()) << end;
    }
    w.receive("30=ABC\r\n31=X\r\n");
    EXPECT_EQ(w.passcode.text(), u"");
    EXPECT_EQ(w.server.text(), u"");
}

TEST(Receive, ACutOffRecordKeepsWhatArrived) {
    ReceivingWindow w;
    w.ssid.set_text(u"5");
    w.receive("01=NOCAL");
    EXPECT_EQ(w.callsign.text(), u"NOCAL");
    EXPECT_EQ(w.ssid.text(), u"5");
}

TEST(Receive, EchoOnlyWhileTheGprsPageIsShown) {
    ReceivingWindow w;
    w.receive("AB\r\n");
    EXPECT_EQ(w.gprs_monitor.text(), u"");
    w.tabs.set_current_page(1);
    w.receive("AB\r\n");
    EXPECT_EQ(w.gprs_monitor.text(), u"AB\r\n");
    EXPECT_EQ(w.gprs_monitor.caret(), 4u);
}

TEST(Receive, GprsRepliesFillThePageTrimmed) {
    ReceivingWindow w;
    w.receive("+CIPSTART: \"TCP\", \"euro.aprs2.net\", 14580\r\n");
    EXPECT_EQ(w.server.text(), u"euro.aprs2.net");
    EXPECT_EQ(w.server_port.text(), u"14580");
    w.receive("+CIPPACK: 1, \"user NOCALL-9 pass 1234 vers x\"\r\n");
    EXPECT_EQ(w.gprs_callsign.text(), u"NOCALL");
    EXPECT_EQ(w.gprs_ssid.text(), u"9");
    EXPECT_EQ(w.passcode.text(), u"1234");
}

TEST(Receive, EventsOfTheSerialPort) {
    test::TempFolder folder;
    test::VirtualHost host;
    app::Program p(host, folder.path());
    write_port_settings(p.settings_file(), u"COM3", u"9600", u"1", u"n", u"8", u"0", u"2048",
                        u"2048");
    // The tracker talks as soon as the port opens: the first 200 ms are discarded.
    host.serial().connect([](test::VirtualSerialPort&, const test::PortEvent&) {});
    start_port(p, Speed::baud9600);
    EXPECT_EQ(p.window.status_line.caption(), u"ComPortCOM3 is Open , Connecting.....");
    EXPECT_EQ(host.serial().device(), app::device_for_port(u"COM3"));
    EXPECT_EQ(host.serial().settings(), "9600,n,8,1");

    app::MainWindow& w = p.window;
    host.serial().arrive(host.now_ms() + 10, "16=144.6400\r\n");
    host.serial().on_comm(base::kEventBreak);  // not a receive event: nothing
    wait_ms(p, 20);
    EXPECT_EQ(w.frequency.text(), u"144.6400");

    // Bytes that arrive while a fresh port settles never reach the line buffer.
    host.serial().close();
    host.schedule(host.now_ms() + 50,
                  [&] { host.serial().arrive(host.now_ms(), "16=999.9999\r\nSE"); });
    start_port(p, Speed::baud9600);
    EXPECT_EQ(w.frequency.text(), u"144.6400");
    EXPECT_EQ(p.link.setup_acknowledged, 0);
    EXPECT_EQ(host.serial().read_all(), "");
}

TEST(PortSettings, AReadOpensThePortItStoredEvenWhenTheFileCannotBeWritten) {
    test::TempFolder folder;
    test::VirtualHost host;
    // A settings "folder" that is a file: nothing can be written under it.
    std::filesystem::path blocked = folder.path() / "blocked";
    { std::ofstream(blocked) << "x"; }
    app::Program p(host, blocked);
    store_port_settings(p, u"/dev/pts/7");
    EXPECT_FALSE(std::filesystem::is_directory(blocked));
    start_port(p, Speed::baud9600);
    EXPECT_EQ(host.serial().device(), "/dev/pts/7");
    EXPECT_EQ(p.window.status_line.caption(), u"ComPort/dev/pts/7 is Open , Connecting.....");
}

}  // namespace
}  // namespace ornix::app
