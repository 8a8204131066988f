/*
 * Drives a whole Program against a virtual host, serial port and tracker, and checks the GPRS page
 * by the bytes written, their virtual milliseconds and the texts left in the fields and monitor.
 * Selecting a tab or clicking a button runs its sequence to the end on the virtual clock before
 * the call returns, so a look into the middle has to be scheduled beforehand. Replies still due
 * after the last write arrive with run_pending(). The fixture keeps a mark in the port's
 * transcript, so a test can enter the page first and then compare just what its own action sent.
 */
#include "app/dialogues/gprs_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/config_file.h"
#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "base/platform/text.h"
#include "sim/virtual_tracker.h"
#include "support/temp_folder.h"
#include "support/virtual_host.h"

namespace ornix::app {
namespace {

using namespace ornix::domain;

using test::PortEvent;

constexpr int kBaud = 9600;
const std::string kDevice = app::device_for_port(u"COM1");  // the port when none is remembered

PortEvent write_at(std::uint32_t at_ms, std::string bytes) {
    return {at_ms, PortEvent::Write, kBaud, std::move(bytes)};
}
// An open event carries the device name where a write carries its bytes, and a close carries
// nothing; whole events are compared, so these builders must fill all four fields the way the
// virtual port records them.
PortEvent open_at(std::uint32_t at_ms) {
    return {at_ms, PortEvent::Open, kBaud, kDevice};
}
PortEvent close_at(std::uint32_t at_ms) {
    return {at_ms, PortEvent::Close, kBaud, {}};
}

// Upper-case hex, high digit first, as the login packet is sent: a space becomes "20" and a CR
// "0D".
std::string hex(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    // The unsigned loop variable matters: a plain char above 127 may be negative, and c / 16 would
    // then index before the table.
    for (unsigned char c : text) {
        digits += kDigits[c / 16];
        digits += kDigits[c % 16];
    }
    return digits;
}

// What the page shows, in one comparable value.
struct Page {
    std::string callsign, ssid, passcode, server, port, apn, apn_user, apn_password;
    // Together with the false below, the default is an unticked box with disabled APN fields.
    // shown() and kEmptyPage rely on this and leave both members alone.
    int apn_ticked = 0;
    bool apn_fields_enabled = false;
    friend bool operator==(const Page&, const Page&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Page's own namespace; a
// failed comparison then prints the fields instead of raw bytes.
void PrintTo(const Page& page, std::ostream* os) {
    *os << "{" << page.callsign << "|" << page.ssid << "|" << page.passcode << "|" << page.server
        << "|" << page.port << "|" << page.apn << "|" << page.apn_user << "|" << page.apn_password
        << "| ticked " << page.apn_ticked << " enabled " << page.apn_fields_enabled << "}";
}

Page page_of(const app::MainWindow& w) {
    using base::to_utf8;
    // The five APN controls must agree. Both flags are worked out so that a mixture, where neither
    // is true, fails the expectation below; the Page then reports the fields as disabled.
    const bool apn_enabled = w.apn.enabled() && w.apn_user.enabled() && w.apn_password.enabled() &&
                             w.apn_user_label.enabled() && w.apn_password_label.enabled();
    const bool apn_disabled = !w.apn.enabled() && !w.apn_user.enabled() &&
                              !w.apn_password.enabled() && !w.apn_user_label.enabled() &&
                              !w.apn_password_label.enabled();
    EXPECT_TRUE(apn_enabled || apn_disabled) << "APN fields enabled only in part";
    return {to_utf8(w.gprs_callsign.text()), to_utf8(w.gprs_ssid.text()),
            to_utf8(w.passcode.text()),      to_utf8(w.server.text()),
            to_utf8(w.server_port.text()),   to_utf8(w.apn.text()),
            to_utf8(w.apn_user.text()),      to_utf8(w.apn_password.text()),
            w.apn_enabled.value(),           apn_enabled};
}

// Fields as the module's replies fill them: the APN box unticked, its fields disabled.
Page shown(std::string callsign, std::string ssid, std::string passcode, std::string server,
           std::string port, std::string apn = "", std::string apn_user = "",
           std::string apn_password = "") {
    Page page;
    page.callsign = std::move(callsign);
    page.ssid = std::move(ssid);
    page.passcode = std::move(passcode);
    page.server = std::move(server);
    page.port = std::move(port);
    page.apn = std::move(apn);
    page.apn_user = std::move(apn_user);
    page.apn_password = std::move(apn_password);
    return page;
}

// An emptied page has an empty PORT box as well, not the 14580 the program starts with.
const Page kEmptyPage = {};

class GprsPageTest : public ::testing::Test {
  protected:
    GprsPageTest() {
        // The port goes on talking to this very object: tests that assign a new VirtualTracker to
        // the member change the device without connecting again.
        port.connect(tracker);
        w.com_port.set_text(u"COM1");
    }

    // The page selected and its sequence run out, replies included; the transcript from here.
    void enter_gprs_page() {
        // When the GPRS page is already shown it is left first, so that the selection below is a
        // real change. Leaving sends GPRS0 and closes the port, so the entry runs in full again,
        // with an open port at its end and the tracker relaying to the module.
        if (w.tabs.current_page() == 1) w.tabs.select(0);
        w.tabs.select(1);
        host.run_pending();
        // Set after run_pending(), so the entry's own opens and writes stay out of new_events().
        mark = port.transcript().size();
    }

    // What was written since the mark.
    std::vector<PortEvent> new_events() const {
        // The mark is an index and not an iterator because the transcript grows while sequences
        // run, which could invalidate an iterator. The result is a copy, unaffected by later
        // events.
        const auto& all = port.transcript();
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }

    // The page as a user fills it for Save and Write.
    void fill_page(std::u16string callsign, std::u16string ssid, std::u16string passcode,
                   std::u16string server) {
        // The PORT box and the APN controls keep what they held; a test that depends on them sets
        // them itself.
        w.gprs_callsign.set_text(std::move(callsign));
        w.gprs_ssid.set_text(std::move(ssid));
        w.passcode.set_text(std::move(passcode));
        w.server.set_text(std::move(server));
    }

    // The order of these members matters. The port reference and the program are initialised from
    // the host, and w from the program; destruction runs backwards, so the program goes while its
    // host, folder and tracker still exist.
    sim::VirtualTracker tracker;
    test::TempFolder folder;
    test::VirtualHost host;
    test::VirtualSerialPort& port = host.serial();
    app::Program program{host, folder.path()};
    app::MainWindow& w = program.window;
    std::size_t mark = 0;
};

// ---- page selection ----

TEST_F(GprsPageTest, SelectingTheGprsPageSwitchesTheLinkToTheModuleAndQueriesIt) {
    // Looked at while the sequence still waits before its last query.
    Page during;
    // Starts as true, the opposite of what is expected, so the test also fails if the scheduled
    // look does not run.
    bool radio_tab_during = true;
    // One millisecond before the last query at 5215, which is the latest moment inside the
    // sequence's final wait. The reply to the query of 4214 has come in by then, while the APN has
    // not been asked for.
    host.schedule(5214, [&] {
        during = page_of(w);
        radio_tab_during = w.tabs.tab_enabled(0);
        w.tabs.select(0);  // refused: the tab is unavailable
    });

    // Returns with the clock at 5215: 201 ms from the open to the first write, then waits of 11,
    // 1501, 1501 and 1001 ms. The APN reply is still on its way at that point.
    w.tabs.select(1);

    EXPECT_EQ(port.transcript(), (std::vector<PortEvent>{
                                     open_at(1000),
                                     write_at(1201, "\r\nATE1\r\n"),
                                     write_at(1212, "\r\nGPRS1\r\n"),
                                     write_at(2713, "+++"),
                                     write_at(4214, "\r\nAT+CIPSCONT?\r\n"),
                                     write_at(5215, "\r\nAT+CSTT?\r\n"),
                                 }));
    EXPECT_EQ(host.now_ms(), 5215u);
    EXPECT_FALSE(radio_tab_during);
    EXPECT_EQ(w.tabs.current_page(), 1);
    EXPECT_TRUE(w.tabs.tab_enabled(0));
    EXPECT_TRUE(port.is_open());
    // The connection reply arrived during the sequence's last wait.
    EXPECT_EQ(during, shown("NOCALL", "9", "12960", "asia.aprs2.net", "14580"));

    host.run_pending();
    // The APN reply fills its boxes; they stay disabled with the box unticked.
    EXPECT_EQ(page_of(w), shown("NOCALL", "9", "12960", "asia.aprs2.net", "14580", "CMNET"));
    const std::u16string& monitor = w.gprs_monitor.text();
    EXPECT_EQ(monitor.substr(0, 16), u"Start read......");
    EXPECT_NE(monitor.find(u"\r\n+CIPSTART: \"TCP\", \"asia.aprs2.net\", 14580\r\nOK\r\n"),
              std::u16string::npos);
    EXPECT_NE(monitor.find(u"+CSTT: \"CMNET\", \"\", \"\"\r\n"), std::u16string::npos);
}

TEST_F(GprsPageTest, SelectingTheGprsPageEmptiesItFirst) {
    // With no device behind the port nothing refills the fields, so what is left afterwards shows
    // the emptying alone.
    port.disconnect();  // a module that never answers
    w.gprs_callsign.set_text(u"OLD");
    w.gprs_ssid.set_text(u"3");
    w.passcode.set_text(u"12345");
    w.server.set_text(u"old.example");
    w.apn.set_text(u"apn");
    w.apn_user.set_text(u"user");
    w.apn_password.set_text(u"secret");
    w.apn_enabled.set_value(1);
    w.gprs_monitor.set_text(u"old monitor");

    enter_gprs_page();

    // The PORT box's initial 14580 is gone too.
    EXPECT_EQ(page_of(w), kEmptyPage);
    EXPECT_TRUE(w.gprs_monitor.text().starts_with(u"Start read......\r\n"))
        << base::to_utf8(w.gprs_monitor.text());
}

TEST_F(GprsPageTest, AnOpenPortIsUsedAsItIs) {
    // Opened by the test and not by the program. The settings have to give 9600 baud, since the
    // expected events carry that speed and the tracker ignores bytes at another one.
    port.set_settings("9600,n,8,1");
    port.open();
    const std::uint32_t t0 = host.now_ms();
    w.tabs.select(1);
    EXPECT_EQ(port.writes(), (std::vector<PortEvent>{
                                 write_at(t0, "\r\nATE1\r\n"),
                                 write_at(t0 + 11, "\r\nGPRS1\r\n"),
                                 write_at(t0 + 1512, "+++"),
                                 write_at(t0 + 3013, "\r\nAT+CIPSCONT?\r\n"),
                                 write_at(t0 + 4014, "\r\nAT+CSTT?\r\n"),
                             }));
    // The 1 is the test's own open; another open or a close by the sequence would make the
    // transcript longer.
    EXPECT_EQ(port.transcript().size(), 1u + port.writes().size());  // no second open
}

TEST_F(GprsPageTest, SelectingTheRadioPageSwitchesTheLinkBackAndClosesThePort) {
    enter_gprs_page();
    const std::uint32_t t0 = host.now_ms();
    w.tabs.select(0);
    // Both events fall on t0: with the port already open there is no wait before GPRS0 and none
    // before the close. The tracker takes the line back as soon as it sees the end of that line.
    EXPECT_EQ(new_events(), (std::vector<PortEvent>{write_at(t0, "\r\nGPRS0\r\n"), close_at(t0)}));
    EXPECT_EQ(w.monitor.text(), u"first");
    EXPECT_TRUE(w.tabs.tab_enabled(1));
    EXPECT_FALSE(tracker.relaying());

    // With the port closed it is opened for GPRS0, the GPRS tab unavailable meanwhile.
    enter_gprs_page();
    // Closed behind the program's back while page 1 is still shown, so leaving the page has to
    // reopen the port to reach the tracker.
    port.close();
    mark = port.transcript().size();
    const std::uint32_t t1 = host.now_ms();
    bool gprs_tab_during = true;
    // Falls within the 201 ms between opening the port and writing GPRS0.
    host.schedule(t1 + 100, [&] { gprs_tab_during = w.tabs.tab_enabled(1); });
    w.tabs.select(0);
    EXPECT_EQ(new_events(),
              (std::vector<PortEvent>{open_at(t1), write_at(t1 + 201, "\r\nGPRS0\r\n"),
                                      close_at(t1 + 201)}));
    EXPECT_FALSE(gprs_tab_during);
    EXPECT_TRUE(w.tabs.tab_enabled(1));
}

TEST_F(GprsPageTest, OtherPageIndexesDoNothing) {
    const std::u16string monitor = w.monitor.text();
    // Sequences belong to pages 0 and 1; an index outside these must neither touch the port nor
    // write to the monitor.
    w.tabs.set_current_page(2);
    w.tabs.set_current_page(-1);
    host.run_pending();
    EXPECT_TRUE(port.transcript().empty());
    EXPECT_EQ(w.monitor.text(), monitor);
}

// ---- Read ----

TEST_F(GprsPageTest, ReadSetsTheModuleUpAndQueriesIt) {
    enter_gprs_page();
    // The comparison at the end expects NOCALL, so this text must not survive the read.
    w.gprs_callsign.set_text(u"STALE");
    bool read_enabled_during = true;
    const std::uint32_t t0 = host.now_ms();
    // Lies in the wait between GPRS1 at t0 + 501 and "+++" at t0 + 1702. Had the second click been
    // accepted, the transcript below would hold more than its six writes.
    host.schedule(t0 + 600, [&] {
        read_enabled_during = w.gprs_read_button.enabled();
        w.gprs_read_button.click();  // refused while the read runs
    });

    w.gprs_read_button.click();

    EXPECT_EQ(new_events(), (std::vector<PortEvent>{
                                write_at(t0, "ATE1\r\n"),
                                write_at(t0 + 501, "GPRS1\r\n"),
                                write_at(t0 + 1702, "+++"),
                                write_at(t0 + 2903, "\r\nAT+CIPCFG=1,25,0,0,0,65\r\n"),
                                write_at(t0 + 2914, "\r\nAT+CIPSCONT?\r\n"),
                                write_at(t0 + 3915, "\r\nAT+CSTT?\r\n"),
                            }));
    EXPECT_FALSE(read_enabled_during);
    EXPECT_TRUE(w.gprs_read_button.enabled());
    host.run_pending();
    EXPECT_EQ(page_of(w), shown("NOCALL", "9", "12960", "asia.aprs2.net", "14580", "CMNET"));
    EXPECT_EQ(w.gprs_monitor.text().substr(0, 16), u"Start read......");
}

TEST_F(GprsPageTest, ReadOpensAClosedPortFirst) {
    w.gprs_read_button.click();
    ASSERT_GE(port.transcript().size(), 2u);
    EXPECT_EQ(port.transcript()[0], open_at(1000));
    // The first command waits the same 201 ms after the open as on page selection, but goes out in
    // Read's form, without the leading line end.
    EXPECT_EQ(port.transcript()[1], write_at(1201, "ATE1\r\n"));
}

// ---- ports that fail ----

TEST_F(GprsPageTest, APortThatCannotBeOpenedStopsEverySequenceBeforeItSends) {
    port.fail_open("busy");
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The cases share one program and their order counts: the first leaves the GPRS page selected,
    // so the last has a page to leave.
    const Case cases[] = {
        {"GPRS page", [&] { w.tabs.select(1); }},
        {"Read", [&] { w.gprs_read_button.click(); }},
        {"Save and Write",
         [&] {
             // A login that passes the check is needed here. A refused one would end Save and
             // Write before it tried the port, and no open error would appear.
             fill_page(u"NOCALL", u"9", u"12960", u"euro.aprs2.net");
             w.gprs_write_button.click();
         }},
        {"RF RADIO page", [&] { w.tabs.select(0); }},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the message of an earlier one cannot satisfy the checks.
        w.show_status(u"");
        c.act();
        EXPECT_TRUE(port.writes().empty()) << c.what;
        EXPECT_NE(w.status_line.caption().find(u"ComPortCOM1 cannot be opened"),
                  std::u16string::npos)
            << c.what;
        EXPECT_NE(w.status_line.caption().find(u"busy"), std::u16string::npos) << c.what;
    }
    EXPECT_FALSE(port.is_open());
    // The guards are back.
    EXPECT_TRUE(w.tabs.tab_enabled(0));
    EXPECT_TRUE(w.tabs.tab_enabled(1));
    EXPECT_TRUE(w.gprs_read_button.enabled());
}

TEST_F(GprsPageTest, APortClosedUnderASequenceEndsItWithoutWritingFurther) {
    enter_gprs_page();
    // The sequence writes at t0 + 501 and would write next at t0 + 1702, so the loss at t0 + 700
    // falls in a wait. The close is then the last event, and "+++" must not follow.
    const std::uint32_t t0 = host.now_ms();
    // RF RADIO cannot be selected during Read; the device goes away in its wait.
    host.schedule(t0 + 700, [&] {
        w.tabs.select(0);
        port.vanish();
    });
    w.gprs_read_button.click();
    EXPECT_EQ(new_events(), (std::vector<PortEvent>{
                                write_at(t0, "ATE1\r\n"),
                                write_at(t0 + 501, "GPRS1\r\n"),
                                close_at(t0 + 700),
                            }));
    EXPECT_EQ(w.tabs.current_page(), 1);
    EXPECT_TRUE(w.gprs_monitor.text().ends_with(
        u"Read failed, port lost: COM1: the device has gone away\r\n"))
        << base::to_utf8(w.gprs_monitor.text());
    EXPECT_TRUE(w.gprs_read_button.enabled());
    // Lets the port be opened again, which entering the page for the second half needs.
    port.fail_open(std::nullopt);

    // A device that refuses writes in the middle of the write sequence.
    enter_gprs_page();
    // Between GPRS0 at 101 ms and record 29 at 202 ms after the click. The page still holds the
    // login the module reported, NOCALL with 12960, which passes the check without fill_page().
    host.schedule(host.now_ms() + 150, [&] { port.fail_writes(true); });
    w.gprs_write_button.click();
    // The refused record must not show up as a write, and nothing may be tried after it.
    EXPECT_EQ(new_events().size(), 1u);  // GPRS0 only
    EXPECT_NE(w.gprs_monitor.text().find(u"refused"), std::u16string::npos);
}

// ---- Save and Write ----

TEST_F(GprsPageTest, SaveAndWriteSendsTheSixteenStepsInOrder) {
    enter_gprs_page();
    fill_page(u"NOCALL", u"9", u"12960", u"euro.aprs2.net");
    w.apn_enabled.set_value(1);
    w.apn.set_text(u"internet");
    w.apn_user.set_text(u"guest");
    w.apn_password.set_text(u"pw");
    // Taken after the fields are filled; the times below count from the click, with the first
    // write 101 ms after it.
    const std::uint32_t t0 = host.now_ms();

    w.gprs_write_button.click();

    // The login packet goes out as many small writes without a wait between them, so they share
    // one time: the head, one write per character of callsign-SSID and passcode, " pass ", the
    // tail and the closing quote. Record 29 had to go out earlier, between GPRS0 and GPRS1,
    // because a relaying tracker passes lines to the module instead of storing them.
    const std::uint32_t login = t0 + 1017;
    EXPECT_EQ(new_events(),
              (std::vector<PortEvent>{
                  write_at(t0 + 101, "GPRS0\r\n"),
                  write_at(t0 + 202, "29=NOCALL-9\r\n"),
                  write_at(t0 + 303, "GPRS1\r\n"),
                  write_at(t0 + 404, "ATE0\r\n"),
                  write_at(t0 + 415, "AT+CIPCFG=1,25,1,0,0,65\r\n"),
                  write_at(t0 + 916, "AT+CIPPACK=0,\"\"\r\n"),
                  write_at(login, "AT+CIPPACK=1,\"7573657220"),
                  write_at(login, "4E"),
                  write_at(login, "4F"),
                  write_at(login, "43"),
                  write_at(login, "41"),
                  write_at(login, "4C"),
                  write_at(login, "4C"),
                  write_at(login, "2D"),
                  write_at(login, "39"),
                  write_at(login, "207061737320"),
                  write_at(login, "31"),
                  write_at(login, "32"),
                  write_at(login, "39"),
                  write_at(login, "36"),
                  write_at(login, "30"),
                  write_at(login, hex(" vers ORNIX GPRS Filter b/ORNIX\r\n")),
                  write_at(login, "\"\r\n"),
                  write_at(t0 + 1118, "AT+CIPSCONT=0,\"TCP\",\"euro.aprs2.net\",14580,2,C\r\n"),
                  write_at(t0 + 1129, "AT+CIPMODE=1,1\r\n"),
                  write_at(t0 + 1140, "AT+CIPCFG=1,25,0,0,0,65\r\n"),
                  write_at(t0 + 1641, "AT+CIPSCONT\r\n"),
                  write_at(t0 + 2142, "AT+CSTT=\"internet\",\"guest\",\"pw\"\r\n"),
                  write_at(t0 + 2142, "\r\nAT+CIPSCONT?\r\n"),
                  write_at(t0 + 3143, "\r\nAT+CSTT?\r\n"),
              }));
    // The last query went out at t0 + 3143 and the sequence waits 501 ms more, so its reply is in
    // and the page can be compared without run_pending().
    EXPECT_EQ(host.now_ms(), t0 + 3644);
    EXPECT_TRUE(port.is_open());

    // The tracker stored the record, the module took every setting, and the page shows them
    // as the module reports them; the APN box stays unticked.
    EXPECT_EQ(tracker.record("29"), "29=NOCALL-9");
    const sim::ModuleSettings& module = tracker.module().settings();
    // The module decodes the hex back into the text, with the line end that was sent as part of
    // the tail.
    EXPECT_EQ(module.login_line, "user NOCALL-9 pass 12960 vers ORNIX GPRS Filter b/ORNIX\r\n");
    EXPECT_EQ(module.server, "euro.aprs2.net");
    EXPECT_EQ(module.apn, "internet");
    EXPECT_EQ(page_of(w),
              shown("NOCALL", "9", "12960", "euro.aprs2.net", "14580", "internet", "guest", "pw"));
}

// Everything the write sent, by what it is.
struct WriteSeen {
    std::string record29;
    std::string login_line;  // decoded from the login packet command
    // Counts the opening and the closing write too.
    std::size_t login_writes = 0;
    std::string server_command;
    bool apn_command = false;
};

// Sorts the writes by how they begin and joins the pieces of the login packet. The events must
// contain a complete packet: without one the substr below would start past the end of an empty
// string and throw. A command sent twice leaves its last form.
WriteSeen seen_in(const std::vector<PortEvent>& events) {
    WriteSeen seen;
    std::string packet;
    bool in_packet = false;
    for (const auto& e : events) {
        if (e.kind != PortEvent::Write) continue;
        const std::string& b = e.bytes;
        if (b.starts_with("29=")) seen.record29 = b;
        // The "=" keeps out the bare AT+CIPSCONT that follows the settings, and the query form.
        if (b.starts_with("AT+CIPSCONT=")) seen.server_command = b;
        if (b.starts_with("AT+CSTT=")) seen.apn_command = true;
        // Set before the piece is appended and cleared after it, so the opening and closing writes
        // are both part of the packet. The end is recognised by a write that consists of the
        // closing quote and line end and nothing else.
        if (b.starts_with("AT+CIPPACK=1,\"")) in_packet = true;
        if (in_packet) {
            packet += b;
            ++seen.login_writes;
        }
        if (in_packet && b == "\"\r\n") in_packet = false;
    }
    const std::string head = "AT+CIPPACK=1,\"";
    // Cuts off the 14 characters of the head and the 3 of the closing quote, CR and LF; what
    // remains is pure hex.
    const std::string hex_digits = packet.substr(head.size(), packet.size() - head.size() - 3);
    EXPECT_TRUE(sim::decode_hex(hex_digits, seen.login_line)) << hex_digits;
    return seen;
}

TEST_F(GprsPageTest, SaveAndWriteSendsThePageAsItStands) {
    struct Case {
        const char* what;
        std::u16string callsign, ssid, passcode;
        std::u16string port_box;
        int apn_ticked;
        std::string record29;
        std::string login_line;
        std::size_t login_writes;  // head, callsign-SSID, pass, passcode, tail, closing quote
    };
    const std::string tail = " vers ORNIX GPRS Filter b/ORNIX\r\n";
    // The count of login writes follows the lengths: NOCALL-9 has 8 characters and 12960 has 5,
    // giving 1 + 8 + 1 + 5 + 2 = 17, while N0CALL-15 with -1 gives 1 + 9 + 1 + 2 + 2 = 15.
    const Case cases[] = {
        {"callsign with SSID", u"NOCALL", u"9", u"12960", u"14580", 1, "29=NOCALL-9\r\n",
         "user NOCALL-9 pass 12960" + tail, 1 + 8 + 1 + 5 + 2},
        {"empty SSID keeps the dash", u"NOCALL", u"", u"12960", u"14580", 1, "29=NOCALL-\r\n",
         "user NOCALL- pass 12960" + tail, 1 + 7 + 1 + 5 + 2},
        {"receive only", u"N0CALL", u"15", u"-1", u"14580", 0, "29=N0CALL-15\r\n",
         "user N0CALL-15 pass -1" + tail, 1 + 9 + 1 + 2 + 2},
        {"another port in the PORT box", u"AB1CD", u"7", u"18403", u"8080", 0, "29=AB1CD-7\r\n",
         "user AB1CD-7 pass 18403" + tail, 1 + 7 + 1 + 5 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // From the second case on this leaves and re-enters the page, which moves the mark past
        // the writes of the case before.
        enter_gprs_page();
        fill_page(c.callsign, c.ssid, c.passcode, u"rotate.aprs2.net");
        w.server_port.set_text(c.port_box);
        w.apn_enabled.set_value(c.apn_ticked);
        // Unticked, the APN boxes still hold texts: they are not sent.
        w.apn.set_text(u"apn.example");
        w.apn_user.set_text(u"user");
        w.apn_password.set_text(u"secret");

        w.gprs_write_button.click();

        const WriteSeen seen = seen_in(new_events());
        EXPECT_EQ(seen.record29, c.record29);
        EXPECT_EQ(seen.login_line, c.login_line);
        EXPECT_EQ(seen.login_writes, c.login_writes);
        // The command carries 14580 in all the cases, also in the one with 8080 in the PORT box.
        EXPECT_EQ(seen.server_command, "AT+CIPSCONT=0,\"TCP\",\"rotate.aprs2.net\",14580,2,C\r\n");
        EXPECT_EQ(seen.apn_command, c.apn_ticked == 1);
        EXPECT_EQ(tracker.module().settings().login_line, c.login_line);
    }
}

// ---- the login ----

// The page monitor's lines that hold something: the module's echo ends lines with a CR, an LF
// or both.
std::vector<std::u16string> monitor_lines(const MainWindow& w) {
    // The last element is the line being built. A new one is started when that holds something, so
    // a run of CRs and LFs counts as one break: "a\r\n\r\nb" gives "a" and "b". An empty monitor
    // gives an empty vector, so callers that use back() need some text in it.
    std::vector<std::u16string> lines(1);
    for (char16_t ch : w.gprs_monitor.text()) {
        if (ch != u'\r' && ch != u'\n') {
            lines.back() += ch;
        } else if (!lines.back().empty()) {
            lines.emplace_back();
        }
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

std::size_t passcode_notes(const MainWindow& w) {
    std::size_t notes = 0;
    // Adds the bool as 0 or 1. The refusals of Save and Write also mention a passcode, but their
    // lines begin with "Save and Write failed: " and are not counted.
    for (const auto& line : monitor_lines(w)) notes += line.starts_with(u"Passcode of ");
    return notes;
}

TEST_F(GprsPageTest, TypingACallsignFillsInItsPasscodeAndSaysSo) {
    enter_gprs_page();
    // The callsign and SSID changed as a user does, the passcode left alone.
    w.gprs_callsign.set_text(u"");
    // Typed key by key, so the callsign passes through seven intermediate texts, DZ1ABCD among
    // them, before the backspace leaves DZ1ABC.
    w.gprs_callsign.type(u"dz1abcd");
    w.gprs_callsign.type(base::kBackspace);
    w.gprs_ssid.set_text(u"7");

    // The APRS-IS passcode comes from the callsign without its SSID: 0x73E2 XORed with the pairs
    // DZ, 1A and BC (0x445A, 0x3141, 0x4243) gives 0x44BA, which is 17594. Setting the SSID to 7
    // therefore leaves it as it is.
    EXPECT_EQ(w.passcode.text(), u"17594");
    // One note however many keys: the last takes the place of the others.
    EXPECT_EQ(monitor_lines(w).back(), u"Passcode of DZ1ABC computed: 17594");
    EXPECT_EQ(passcode_notes(w), 1u) << base::to_utf8(w.gprs_monitor.text());

    w.gprs_write_button.click();
    EXPECT_EQ(tracker.module().settings().login_line,
              "user DZ1ABC-7 pass 17594 vers ORNIX GPRS Filter b/ORNIX\r\n");
    // The closing message comes after the wait for the last reply, so no text from the module
    // follows it.
    EXPECT_EQ(monitor_lines(w).back(), u"Save and Write: done");
}

TEST_F(GprsPageTest, RepliesAndFilesShowThePasscodeTheyHold) {
    // A module and a file that hold a login the server does not verify.
    sim::ModuleSettings module;
    // 13023 is not the passcode of DZ1ABC, which is 17594; a field recomputed from the callsign
    // would therefore show.
    module.login_line = "user DZ1ABC-7 pass 13023 vers ORNIX GPRS Filter b/ORNIX\r\n";
    tracker = sim::VirtualTracker({.module = module});
    enter_gprs_page();
    EXPECT_EQ(page_of(w), shown("DZ1ABC", "7", "13023", "asia.aprs2.net", "14580", "CMNET"));
    EXPECT_EQ(passcode_notes(w), 0u);

    // The file holds the same callsign and passcode as the module. Without emptying the page
    // first, the checks below would pass even if nothing were loaded.
    reset_gprs_page(w);
    // Record 30 before 29, as a file edited by hand may have it.
    const std::string file = "[PELTA]\r\n30=13023\r\n29=DZ1ABC-7\r\n<end>\r\n";
    // The callsign is read after the passcode here, and filling it in must not replace the 13023
    // already shown.
    load_bytes(w, folder.path() / "hand.ini", file);
    EXPECT_EQ(w.gprs_callsign.text(), u"DZ1ABC");
    EXPECT_EQ(w.passcode.text(), u"13023");
    EXPECT_EQ(passcode_notes(w), 0u);
}

TEST_F(GprsPageTest, SaveAndWriteRefusesALoginTheServerWouldNotVerify) {
    struct Case {
        const char* what;
        std::u16string callsign, passcode;
        std::u16string reason;
    };
    // -1 goes with any callsign but does not replace it, which is why the last case is refused for
    // the callsign alone.
    const Case cases[] = {
        // The fault as found: a new callsign written with the old passcode.
        {"another callsign's passcode", u"DZ1ABC", u"12960",
         u"The passcode 12960 is not the one of DZ1ABC: that is 17594, or -1 to receive only"},
        {"no passcode", u"DZ1ABC", u"",
         u"No passcode: the one of DZ1ABC is 17594, or -1 to receive only"},
        {"no callsign", u"", u"-1", u"The login needs a callsign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enter_gprs_page();
        fill_page(c.callsign, u"7", c.passcode, u"euro.aprs2.net");
        w.show_status(u"Read successfully");
        const std::string login_before = tracker.module().settings().login_line;

        w.gprs_write_button.click();

        // The check comes before the port is used, so not even the GPRS0 that starts the write may
        // appear.
        EXPECT_TRUE(new_events().empty());
        EXPECT_EQ(tracker.module().settings().login_line, login_before);
        // Said where the user is, on the GPRS page; the RF RADIO page's status line keeps its
        // own text.
        EXPECT_EQ(monitor_lines(w).back(), u"Save and Write failed: " + c.reason);
        EXPECT_EQ(w.status_line.caption(), u"Read successfully");
        EXPECT_FALSE(program.last_outcome->ok());
    }
}

TEST_F(GprsPageTest, TheMonitorNeverShowsTheApnPassword) {
    // Takes the place of the connected tracker before the page is entered, so that the first APN
    // reply already contains the password.
    tracker = sim::VirtualTracker(
        {.module = {.apn = "internet", .apn_user = "user1", .apn_password = "s3cret"}});
    // Watched at every change: the monitor empties itself past 2000 characters.
    bool shown_in_clear = false;
    w.gprs_monitor.on_change.connect([&] {
        // Once true it stays true: a password that appears briefly and is then masked or cleared
        // away still fails the test.
        shown_in_clear =
            shown_in_clear || w.gprs_monitor.text().find(u"s3cret") != std::u16string::npos;
    });

    enter_gprs_page();
    EXPECT_NE(w.gprs_monitor.text().find(u"+CSTT: \"internet\", \"user1\", \"******\"\r\n"),
              std::u16string::npos)
        << base::to_utf8(w.gprs_monitor.text());
    // The field itself holds the password: Save and Write sends it back unchanged.
    EXPECT_EQ(w.apn_password.text(), u"s3cret");

    // A module that echoes the commands it is sent, the APN command too.
    port.connect([&](test::VirtualSerialPort& p, const PortEvent& write) {
        // Echoes whatever is written, ATE0 or not. At 1 ms it comes ahead of the tracker's answer,
        // which takes 2 ms and the line time of its bytes.
        p.arrive(write.at_ms + 1, write.bytes);
        for (auto& reply : tracker.write(write.bytes, write.baud, write.at_ms)) {
            p.arrive(reply.at_ms, std::move(reply.bytes));
        }
    });
    // Without the tick AT+CSTT= is not sent, and there would be no echoed password to mask.
    w.apn_enabled.set_value(1);
    w.gprs_write_button.click();
    host.run_pending();
    EXPECT_EQ(tracker.module().settings().apn_password, "s3cret");
    EXPECT_NE(w.gprs_monitor.text().find(u"AT+CSTT=\"internet\",\"user1\",\"******\"\r\n"),
              std::u16string::npos)
        << base::to_utf8(w.gprs_monitor.text());

    // A reply split between two arrivals.
    port.arrive(host.now_ms() + 5, "+CSTT: \"internet\", \"user1\", \"s3");
    // Neither arrival contains the whole password, so masking each by itself would miss it. The
    // ending checked below also rules out a leftover "s3" in the clear.
    port.arrive(host.now_ms() + 10, "cret\"\r\n");
    host.run_pending();
    EXPECT_TRUE(w.gprs_monitor.text().ends_with(u"\"******\"\r\n"));
    EXPECT_FALSE(shown_in_clear);
}

TEST_F(GprsPageTest, AfterTheWriteOnlyTheModulesRepliesRefillThePage) {
    enter_gprs_page();
    fill_page(u"NOCALL", u"9", u"12960", u"euro.aprs2.net");
    // The box is unticked, so these texts must neither reach the module nor be left on the page
    // after the write.
    w.apn.set_text(u"not sent");
    w.apn_user.set_text(u"not sent");
    w.apn_password.set_text(u"not sent");

    // The page as it stands when the re-read goes out, seen by the device end.
    Page at_reread;
    port.connect([&](test::VirtualSerialPort& p, const PortEvent& write) {
        // The port hands over the write as it happens, before an answer is queued, so this catches
        // the page after it was emptied and before it is refilled. The leading line end is part of
        // the match.
        if (write.bytes == "\r\nAT+CIPSCONT?\r\n") at_reread = page_of(w);
        for (auto& reply : tracker.write(write.bytes, write.baud, write.at_ms)) {
            p.arrive(reply.at_ms, std::move(reply.bytes));
        }
    });

    w.gprs_write_button.click();

    EXPECT_EQ(at_reread, kEmptyPage);
    // The module's own APN, not the boxes' unsent texts; the box stays unticked.
    EXPECT_EQ(page_of(w), shown("NOCALL", "9", "12960", "euro.aprs2.net", "14580", "CMNET"));

    // A module that stays silent leaves the page empty.
    enter_gprs_page();
    fill_page(u"NOCALL", u"9", u"12960", u"euro.aprs2.net");
    // Cut off after the entry, when the page is full again, so its emptiness at the end can come
    // from Save and Write alone.
    port.disconnect();
    w.gprs_write_button.click();
    host.run_pending();
    EXPECT_EQ(page_of(w), kEmptyPage);
}

TEST_F(GprsPageTest, SaveAndWriteOpensAClosedPortFirst) {
    fill_page(u"NOCALL", u"9", u"12960", u"euro.aprs2.net");
    w.gprs_write_button.click();
    ASSERT_GE(port.transcript().size(), 3u);
    EXPECT_EQ(port.transcript()[0], open_at(1000));
    // The 201 ms after opening and the 101 ms before the first command add up: 1000 + 201 + 101 =
    // 1302. The later times shift alike, so the last query, 3143 ms into the write, goes out at
    // 4344.
    EXPECT_EQ(port.transcript()[1], write_at(1302, "GPRS0\r\n"));
    EXPECT_EQ(port.transcript()[2], write_at(1403, "29=NOCALL-9\r\n"));
    EXPECT_EQ(port.writes().back(), write_at(4344, "\r\nAT+CSTT?\r\n"));
}

// ---- page monitor ----

TEST_F(GprsPageTest, TheMonitorEchoesOnlyWhileTheGprsPageIsShown) {
    enter_gprs_page();
    // Five digits bring the text to exactly 2000 characters, which is still allowed; the next
    // character is the one that goes over.
    w.gprs_monitor.set_text(std::u16string(1995, u'x'));
    port.arrive(host.now_ms() + 5, "01234\r\n789");
    host.run_pending();
    // The CR made the text 2001 characters long and emptied it.
    EXPECT_EQ(w.gprs_monitor.text(), u"\n789");
    // The caret follows the end of the new text: the LF and three digits.
    EXPECT_EQ(w.gprs_monitor.caret(), 4u);

    w.tabs.select(0);
    // Leaving the GPRS page closed the port, so the test opens it again itself; otherwise nothing
    // could arrive while the RF RADIO page is shown.
    port.set_settings("9600,n,8,1");
    port.open();
    const std::u16string before = w.gprs_monitor.text();
    port.arrive(host.now_ms() + 5, "+CIPSTART: \"TCP\", \"seen.example\", 14580\r\n");
    host.run_pending();
    EXPECT_EQ(w.gprs_monitor.text(), before);
    // The replies are still recognised on the hidden page.
    EXPECT_EQ(w.server.text(), u"seen.example");
}

}  // namespace
}  // namespace ornix::app
