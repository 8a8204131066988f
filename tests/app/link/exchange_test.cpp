// One exchange on the port at a time: every dialogue returns its outcome, Stop ends it at its
// next step, and nothing else may start an exchange while one runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/files/file_actions.h"
#include "base/platform/text.h"
#include "domain/settings/port_settings.h"
#include "support/scenario.h"

namespace ornix::test {
namespace {

using Kind = app::Outcome::Kind;

std::size_t backups(const app::Program& p) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(app::backups_folder(p), ec);
         !ec && it != std::filesystem::directory_iterator(); ++it) {
        ++n;
    }
    return n;
}

// Whether any write of the transcript contains the text.
bool wrote(const std::vector<PortEvent>& events, std::string_view text) {
    return std::any_of(events.begin(), events.end(), [text](const PortEvent& e) {
        return e.kind == PortEvent::Write && e.bytes.find(text) != std::string::npos;
    });
}

class Exchanges : public Scenario {
  protected:
    // A peer that passes the writes to the tracker, and its replies back while pass says so.
    void connect_filtered(sim::TrackerOptions options,
                          std::function<bool(const PortEvent& write)> pass) {
        tracker.emplace(std::move(options));
        host.serial().connect([this, pass](VirtualSerialPort& port, const PortEvent& write) {
            auto replies = tracker->write(write.bytes, write.baud, write.at_ms);
            if (!pass(write)) return;
            for (auto& reply : replies) port.arrive(reply.at_ms, std::move(reply.bytes));
        });
    }
};

// Fault 1: a Stop at any phase of a read, late ones included, ends it as stopped: "Connection
// fails", the port closed at the end of the wait it came in, Write Config disabled, no backup.
TEST_F(Exchanges, StopAtEveryPhaseOfAReadEndsItStopped) {
    struct Case {
        const char* name;
        std::uint32_t at;
        std::uint32_t closed_at;
        std::u16string status;
    };
    const Case cases[] = {
        {"preamble", 1500, 1704, u"ComPortCOM1 is Open , Connecting.....\r\nConnection fails"},
        {"handshake", 2900, 3208,
         u"Please restart ORNIX......Connection 2/30Times......\r\nConnection fails\r\n"
         u"No tracker answered: check the port and cable, switch the tracker off and on when "
         u"asked, try "
         u"ornixcfg detect"},
        {"DISP request", 4000, 4210, u"Connection is successful\r\nConnection fails"},
        {"last 500 ms", 4500, 4711, u"Connection is successful\r\nConnection fails"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder settings;
        VirtualHost h;
        sim::VirtualTracker t;
        h.serial().connect(t);
        app::Program p(h, settings.path());
        auto& w = p.window;
        w.com_port.set_text(u"COM1");
        w.write_button.set_enabled(true);
        h.schedule(c.at, [&] {
            w.read_button.click();
            // Taken once: a second click does nothing more.
            EXPECT_FALSE(w.read_button.enabled());
        });
        w.read_button.click();

        ASSERT_TRUE(p.last_outcome);
        EXPECT_EQ(p.last_outcome->kind, Kind::stopped);
        EXPECT_EQ(h.serial().transcript().back(), close_at(c.closed_at, h.serial().baud()));
        EXPECT_EQ(w.status_line.caption(), c.status);
        EXPECT_TRUE(w.write_button.enabled());  // as before the click
        EXPECT_TRUE(w.read_button.enabled());
        EXPECT_EQ(w.read_button.caption(), u"Read Config");
        EXPECT_EQ(backups(p), 0u);
    }
}

// Fault 2: the other tab is unavailable during a read and a write, so no module sequence
// enters the record stream, and the write still ends on the tracker's acknowledgement.
TEST_F(Exchanges, TheGprsTabCannotBeSelectedDuringAReadOrAWrite) {
    connect();
    auto& w = program.window;
    for (std::uint32_t offset : {1500u, 3000u, 4500u}) {
        host.schedule(host.now_ms() + offset, [&] {
            EXPECT_FALSE(w.tabs.tab_enabled(1));
            w.tabs.select(1);
        });
    }
    read_tracker();
    ASSERT_TRUE(program.last_outcome && program.last_outcome->ok());
    EXPECT_EQ(tracker->setup_requests(), 4);

    const std::size_t first = host.serial().transcript().size();
    for (std::uint32_t offset : {1000u, 2500u, 4000u}) {
        host.schedule(host.now_ms() + offset, [&] {
            w.tabs.select(1);
            w.load_default_button.click();  // Load Default is refused too
        });
    }
    w.write_button.click();

    EXPECT_EQ(w.tabs.current_page(), 0);
    EXPECT_TRUE(w.tabs.tab_enabled(1));
    const auto events = transcript_from(first);
    for (const char* module_text : {"ATE1", "GPRS1", "+++", "AT+"}) {
        EXPECT_FALSE(wrote(events, module_text)) << module_text;
    }
    EXPECT_FALSE(tracker->relaying());
    ASSERT_TRUE(program.last_outcome);
    EXPECT_EQ(program.last_outcome->kind, Kind::success);
    EXPECT_EQ(w.status_line.caption(), u"Write successful !");
}

// Fault 5: records 00 to 10 and no more: the read is incomplete, names what is missing, keeps
// the port open a while longer for them, leaves Write Config disabled and saves no backup.
TEST_F(Exchanges, ACutShortReportIsIncomplete) {
    auto records = sim::factory_records();
    records.resize(10);  // 00 to 10
    connect({.records = records});
    auto& w = program.window;
    w.read_button.click();

    ASSERT_TRUE(program.last_outcome);
    EXPECT_EQ(program.last_outcome->kind, Kind::incomplete);
    // The tracker's model (AXYZT) has no digipeater: record 12 is not asked for.
    EXPECT_EQ(program.last_outcome->missing.front(), u"13");
    EXPECT_EQ(program.last_outcome->missing.back(), u"28");
    EXPECT_EQ(w.status_line.caption(),
              u"Read incomplete, records not received: 13 14 15 16 17 18 19 20 21 22 23 24 25 "
              u"26 27 28");
    EXPECT_FALSE(w.write_button.enabled());
    EXPECT_EQ(backups(program), 0u);
    // The port stayed open one more wait, in which nothing came.
    EXPECT_EQ(host.serial().transcript().back(), close_at(3709 + 501 * 3, 9600));
}

// Records still arriving after the read's last wait keep the port open until they are in.
TEST_F(Exchanges, RecordsArrivingLateAreWaitedFor) {
    // A slow tracker: each line takes 120 ms to start.
    connect({.response_ms = 120});
    program.window.read_button.click();
    ASSERT_TRUE(program.last_outcome);
    EXPECT_EQ(program.last_outcome->kind, Kind::success);
    EXPECT_EQ(program.window.gprs_callsign.text(), u"NOCALL");
}

// Fault 6: the link stops passing data after record 15: the OKs of the early records do not
// count, and the write fails.
TEST_F(Exchanges, AWriteStalledAfterRecord15Fails) {
    bool stalled = false;
    connect_filtered({}, [&stalled](const PortEvent& write) {
        if (write.bytes.starts_with("16=")) stalled = true;
        return !stalled;
    });
    read_tracker();
    auto& w = program.window;
    w.write_button.click();

    ASSERT_TRUE(program.last_outcome);
    EXPECT_EQ(program.last_outcome->kind, Kind::failed);
    EXPECT_EQ(w.status_line.caption(), u"Write failure , Please try again !");
    EXPECT_TRUE(w.write_button.enabled());
}

// Fault 4: with no port stored, every dialogue opens the port the box shows; an empty box
// opens nothing.
TEST_F(Exchanges, WithNoStoredPortTheDialoguesUseThePortBox) {
    struct Case {
        const char* name;
        std::function<void(app::Program&)> start;
    };
    const Case cases[] = {
        {"GPRS page", [](app::Program& p) { p.window.tabs.select(1); }},
        {"Write after Load Default",
         [](app::Program& p) {
             p.window.load_default_button.click();
             p.window.write_button.click();
         }},
        {"Exit", [](app::Program& p) { p.window.exit_button.click(); }},
    };
    for (const auto& c : cases) {
        for (const char16_t* box : {u"COM5", u""}) {
            SCOPED_TRACE(std::string(c.name) + " / " + base::to_utf8(box));
            TempFolder settings;
            VirtualHost h;
            app::Program p(h, settings.path());
            p.open_window();
            p.window.com_port.set_text(box);
            h.yes_no_answers = {true};
            try {
                c.start(p);
            } catch (const ProgramTerminated&) {
            }
            const auto& events = h.serial().transcript();
            if (*box) {
                ASSERT_FALSE(events.empty());
                EXPECT_EQ(events.front().kind, PortEvent::Open);
                EXPECT_EQ(events.front().bytes, app::device_for_port(u"COM5"));
            } else {
                EXPECT_TRUE(events.empty());
                EXPECT_NE(p.window.status_line.caption().find(u"Choose a port first"),
                          std::u16string::npos)
                    << base::to_utf8(p.window.status_line.caption());
            }
        }
    }
}

// Exit during a read: Yes stops the read first; "EXIT" goes out after the read has closed
// the port, and the program ends.
TEST_F(Exchanges, ExitDuringAReadEndsTheReadFirst) {
    connect({.answer_setup_at = std::nullopt});
    auto& w = program.window;
    host.yes_no_answers = {true};
    host.schedule(2900, [&] { w.exit_button.click(); });
    EXPECT_THROW(w.read_button.click(), ProgramTerminated);

    const auto events = transcript_from(0);
    ASSERT_GE(events.size(), 5u);
    const std::vector<PortEvent> tail(events.end() - 5, events.end());
    EXPECT_EQ(tail, (std::vector<PortEvent>{close_at(3208, 9600), open_at(3208, 9600, device),
                                            write_at(3409, 9600, "EXIT"),
                                            write_at(3610, 9600, "EXIT"), close_at(3610, 9600)}));
    EXPECT_EQ(program.last_outcome->kind, Kind::success);
}

// Closing the window during a write stops it at its next step; the window closes after.
TEST_F(Exchanges, ClosingTheWindowDuringAWriteStopsItFirst) {
    connect();
    read_tracker();
    auto& w = program.window;
    bool closed = false;
    program.close_deferred = [&] { closed = program.close_window(); };
    const std::uint32_t at = host.now_ms();
    host.schedule(at + 1000, [&] { EXPECT_FALSE(program.close_window()); });
    w.write_button.click();

    EXPECT_TRUE(closed);
    EXPECT_EQ(program.last_outcome->kind, Kind::stopped);
    EXPECT_EQ(host.serial().transcript().back(), close_at(at + 1005, 9600));
    EXPECT_EQ(w.status_line.caption(),
              u"Write failure , Please try again !\r\nStopped: the tracker may now hold a "
              u"partial configuration");
}

// Fault 7: a module that does not answer fails the page read, visibly on the page, and
// "Save and Write" then sends nothing that nobody filled.
TEST_F(Exchanges, ASilentModuleFailsTheReadAndSaveAndWriteSendsNothing) {
    connect_filtered({.in_setup = true}, [this](const PortEvent&) { return !tracker->relaying(); });
    auto& w = program.window;
    w.com_port.set_text(u"COM1");
    w.tabs.select(1);

    ASSERT_TRUE(program.last_outcome);
    EXPECT_EQ(program.last_outcome->kind, Kind::failed);
    EXPECT_TRUE(w.gprs_monitor.text().ends_with(u"Read failed: no answer from the GPRS module\r\n"))
        << base::to_utf8(w.gprs_monitor.text());
    EXPECT_TRUE(w.tabs.tab_enabled(0));

    const std::size_t first = host.serial().transcript().size();
    w.apn_enabled.set_value(base::CheckBox::ticked);
    w.apn.set_text(u"internet");
    w.gprs_write_button.click();
    EXPECT_TRUE(transcript_from(first).empty());
    EXPECT_EQ(program.last_outcome->kind, Kind::failed);
    EXPECT_TRUE(w.gprs_monitor.text().ends_with(
        u"Save and Write failed: nothing sent: neither the module nor you filled callsign, "
        u"passcode, server\r\n"))
        << base::to_utf8(w.gprs_monitor.text());
}

// Fault 3: a port error in a page sequence is shown on the GPRS page.
TEST_F(Exchanges, PortErrorsOfThePageSequencesShowOnThePage) {
    connect({.in_setup = true});
    auto& w = program.window;
    w.com_port.set_text(u"COM1");
    w.tabs.select(1);
    ASSERT_TRUE(program.last_outcome->ok());

    host.schedule(host.now_ms() + 700, [&] { host.serial().vanish(); });
    w.gprs_write_button.click();
    EXPECT_EQ(program.last_outcome->kind, Kind::port_lost);
    EXPECT_NE(w.gprs_monitor.text().find(u"Save and Write failed, port lost: "),
              std::u16string::npos)
        << base::to_utf8(w.gprs_monitor.text());

    host.serial().fail_open("busy");
    w.gprs_read_button.click();
    EXPECT_EQ(program.last_outcome->kind, Kind::failed);
    EXPECT_NE(w.gprs_monitor.text().find(u"Read failed: ComPortCOM1 cannot be opened"),
              std::u16string::npos)
        << base::to_utf8(w.gprs_monitor.text());
}

}  // namespace
}  // namespace ornix::test
