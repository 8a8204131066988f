/*
 * Pins down how the simulated host keeps time, so that tests built on it can expect exact
 * milliseconds. The clock stands still until a test waits or runs events; it then jumps ahead, and
 * callbacks run inside that call. Serial replies and answers to questions arrive through such
 * events, which is why the tests act first, then advance the clock, then compare. A host built
 * without an argument starts at 1000, the base of the times expected from it.
 */
#include "support/virtual_host.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ornix::test {
namespace {

using base::kEventReceive;

// The window's wait, as the logic writes it.
void wait_ms(base::Host& host, std::uint32_t ms) {
    // The unsigned difference stays right when the clock wraps past 2^32. Because the loop tests
    // with <=, a wait ends only when ms + 1 has elapsed: 500 from 1000 ends at 1501, and a wait of
    // 0 still takes 1 ms.
    const std::uint32_t start = host.now_ms();
    while (host.now_ms() - start <= ms) host.process_events_until(start + ms + 1);
}

TEST(VirtualHost, WaitJumpsTheClockPastItsEnd) {
    struct Case {
        std::uint32_t start, ms, end;
    };
    // The last row ends at 245: 0xFFFFFF00 is 256 short of the wrap, and 501 - 256 = 245. The
    // expected sum wraps in the same 32 bits as the clock.
    const Case cases[] = {
        {1000, 500, 1501},
        {1000, 0, 1001},
        {0xFFFFFF00u, 500, 0xFFFFFF00u + 501},  // across the wrap
    };
    for (const auto& c : cases) {
        VirtualHost host(c.start);
        wait_ms(host, c.ms);
        EXPECT_EQ(host.now_ms(), c.end) << "start " << c.start << " wait " << c.ms;
    }
}

TEST(VirtualHost, EventsRunNestedInsideWaitsInTimeOrder) {
    VirtualHost host;
    std::vector<std::string> log;
    int depth = 0;
    // Entries read name@time/depth, so one comparison of the log checks order, clock and nesting
    // together.
    const auto note = [&](const std::string& name) {
        log.push_back(name + "@" + std::to_string(host.now_ms()) + "/" + std::to_string(depth));
    };
    const auto nested_wait = [&](std::uint32_t ms) {
        ++depth;
        wait_ms(host, ms);
        --depth;
    };
    host.schedule(1200, [&] {
        note("click");
        // Runs from 1200 to 1301, so the event due at 1250 fires within it at depth 2, before the
        // click handler finishes. The outer wait then carries on to its own end, 1501.
        nested_wait(100);  // a dialogue started by the click waits in turn
        note("click done");
    });
    host.schedule(1250, [&] { note("inner"); });
    host.schedule(1150, [&] { note("early"); });
    // Due at the same time as the event before it; ties must run in the order they were scheduled.
    host.schedule(1150, [&] { note("early second"); });
    host.schedule(2000, [&] { note("late"); });

    nested_wait(500);
    note("end");
    EXPECT_EQ(log, (std::vector<std::string>{"early@1150/1", "early second@1150/1", "click@1200/1",
                                             "inner@1250/2", "click done@1301/1", "end@1501/0"}));
    // The event due at 2000 lies beyond the wait's end at 1501, so it must still be queued.
    EXPECT_FALSE(host.idle());
    host.run_pending();
    EXPECT_EQ(log.back(), "late@2000/0");
}

TEST(VirtualHost, EventInThePastRunsAtOnceWithoutTurningTheClockBack) {
    VirtualHost host(5000);
    std::uint32_t ran_at = 0;
    host.schedule(4000, [&] { ran_at = host.now_ms(); });
    // The target equals the current time, so the clock has nowhere to go, yet the overdue event
    // must still run.
    host.process_events_until(5000);
    EXPECT_EQ(ran_at, 5000u);
    EXPECT_EQ(host.now_ms(), 5000u);
    host.run_until(4500);  // never backwards
    EXPECT_EQ(host.now_ms(), 5000u);
}

TEST(VirtualHost, TranscriptRecordsTimeAndSpeedOfEveryWrite) {
    VirtualHost host;
    auto& port = host.serial();
    port.set_device("/dev/ttyUSB0");
    port.set_settings("4800,n,8,1");
    port.open();
    wait_ms(host, 100);
    // The explicit length keeps the trailing zero byte, which would otherwise end the string after
    // two bytes.
    port.write(std::string("\xAA\x55\x00", 3));
    port.close();
    port.set_settings("9600,n,8,1");
    port.open();
    // Closing and reopening took no time, so this wait starts at 1101 and ends at 1302.
    wait_ms(host, 200);
    port.write("\r\nSETUP\r\n");
    EXPECT_EQ(port.transcript(), (std::vector<PortEvent>{
                                     {1000, PortEvent::Open, 4800, "/dev/ttyUSB0"},
                                     {1101, PortEvent::Write, 4800, std::string("\xAA\x55\x00", 3)},
                                     {1101, PortEvent::Close, 4800, ""},
                                     {1101, PortEvent::Open, 9600, "/dev/ttyUSB0"},
                                     {1302, PortEvent::Write, 9600, "\r\nSETUP\r\n"},
                                 }));
    EXPECT_EQ(port.writes().size(), 2u);
}

TEST(VirtualHost, TrackerRepliesRaiseTheReceiveEventInsideAWait) {
    VirtualHost host;
    sim::VirtualTracker tracker({.answer_setup_at = 1});
    auto& port = host.serial();
    port.connect(tracker);
    std::string received;
    std::vector<std::uint32_t> event_times;
    port.on_comm = [&](int code) {
        // A failed ASSERT only returns from this lambda, which must therefore return void; the
        // test itself would go on.
        ASSERT_EQ(code, kEventReceive);
        event_times.push_back(host.now_ms());
        received += port.read_all();
    };
    port.open();
    port.write("\r\nSETUP\r\n");
    EXPECT_TRUE(event_times.empty());  // nothing runs outside a wait
    // At 10 bits a byte, 10 bytes take about 10.4 ms; with the 2 ms delay that makes 12.4, rounded
    // up to 1013. The whole reply raises a single event.
    wait_ms(host, 100);
    // 2 ms until the tracker answers, then 10 bytes at 9600 baud.
    EXPECT_EQ(event_times, std::vector<std::uint32_t>{1013});
    EXPECT_EQ(received, "SETUP OK\r\n");

    // A reply that arrives while the port is closed is lost.
    port.write("\r\nSETUP\r\n");
    port.close();
    wait_ms(host, 100);
    // Reopening and waiting again shows that the lost reply was not held back for the next open.
    port.open();
    wait_ms(host, 100);
    EXPECT_EQ(event_times.size(), 1u);
}

TEST(VirtualHost, ScriptedPeerAnswersWrites) {
    VirtualHost host;
    auto& port = host.serial();
    port.connect([](VirtualSerialPort& p, const PortEvent& write) {
        if (write.bytes == "PING") p.arrive(write.at_ms + 40, "PONG");
    });
    port.open();
    port.write("PING");
    port.write("OTHER");
    std::string received;
    // Installing the handler after the writes is early enough, since the reply is not delivered
    // until the clock runs.
    port.on_comm = [&](int) { received += port.read_all(); };
    // Stops 1 ms short of the reply, due at 1000 + 40; the next call shows that run_until includes
    // events due exactly at its target.
    host.run_until(1039);
    EXPECT_EQ(received, "");
    host.run_until(1040);
    EXPECT_EQ(received, "PONG");
}

TEST(VirtualHost, PortFailuresNameTheDevice) {
    VirtualHost host;
    auto& port = host.serial();
    port.set_device("/dev/ttyUSB7");
    EXPECT_THROW(port.write("x"), base::PortError);  // closed

    port.fail_open("Permission denied");
    try {
        port.open();
        FAIL() << "open should fail";
    } catch (const base::PortError& e) {
        EXPECT_STREQ(e.what(), "/dev/ttyUSB7: Permission denied");
    }
    EXPECT_FALSE(port.is_open());
    // A failed open leaves no entry, so the transcript holds only what took effect.
    EXPECT_TRUE(port.transcript().empty());

    // Clears the failure set above, so that the checks below run on an open port.
    port.fail_open(std::nullopt);
    port.open();
    EXPECT_THROW(port.open(), base::PortError);
    EXPECT_THROW(port.set_device("/dev/ttyUSB0"), base::PortError);
    EXPECT_THROW(port.set_settings("fast"), base::PortError);
    // The rejected settings must leave the earlier ones in force.
    EXPECT_EQ(port.settings(), "9600,n,8,1");
    port.fail_writes(true);
    EXPECT_THROW(port.write("x"), base::PortError);
    EXPECT_TRUE(port.writes().empty());
}

TEST(VirtualHost, DialogsTakeScriptedAnswersThenCancel) {
    VirtualHost host;
    host.save_answers.push_back(std::filesystem::path("/tmp/a.ini"));
    host.yes_no_answers.push_back(true);
    base::FileDialogRequest request;
    request.title = u"Save";

    EXPECT_EQ(host.save_dialog(request), std::filesystem::path("/tmp/a.ini"));
    // The single scripted path is used up, so this dialog counts as cancelled; a question without
    // a scripted answer likewise gets false.
    EXPECT_EQ(host.save_dialog(request), std::nullopt);
    EXPECT_EQ(host.open_dialog(request), std::nullopt);
    // Questions are answered from events, answer_after_ms after they were asked.
    std::vector<std::pair<std::uint32_t, bool>> answers;
    const auto answered = [&](bool yes) { answers.emplace_back(host.now_ms(), yes); };
    host.ask_yes_no(u"Are you EXIT) ?", answered);
    // Set after the first question, so it delays only the second: the answers come at 1000 and
    // 1700.
    host.answer_after_ms = 700;
    host.ask_yes_no(u"Again?", answered);
    EXPECT_TRUE(answers.empty());
    host.run_pending();
    EXPECT_EQ(answers, (std::vector<std::pair<std::uint32_t, bool>>{{1000, true}, {1700, false}}));

    EXPECT_EQ(host.save_requests.size(), 2u);
    EXPECT_EQ(host.open_requests.size(), 1u);
    EXPECT_EQ(host.questions, (std::vector<std::u16string>{u"Are you EXIT) ?", u"Again?"}));
    EXPECT_THROW(host.terminate(), ProgramTerminated);
}

TEST(VirtualHost, RestartedHostRunsAsANewOneWithWhatWasInstalledOnIt) {
    // The same exchange on a new host and on one that ran another first.
    const auto exchange = [](VirtualHost& host) {
        auto& port = host.serial();
        port.set_settings("4800,n,8,1");
        port.set_device("/dev/ttyUSB0");
        port.open();
        port.write("DISP\r\n");
        wait_ms(host, 500);
        port.close();
    };
    const auto peer = [](VirtualSerialPort& port, const PortEvent& write) {
        port.arrive(write.at_ms + 100, "OK\r\n");
    };
    std::vector<std::string> received;
    // The handler keeps a reference to its host, so the host must outlive it; restart() keeps the
    // same object, and the reference stays valid.
    const auto on_comm = [&received](VirtualHost& host) {
        return [&received, &host](int) { received.push_back(host.serial().read_all()); };
    };

    VirtualHost fresh;
    fresh.serial().connect(peer);
    fresh.serial().on_comm = on_comm(fresh);
    exchange(fresh);
    // Takes the replies and leaves the shared vector empty for the second host.
    const auto fresh_received = std::exchange(received, {});

    VirtualHost reused;
    reused.serial().connect(peer);
    reused.serial().on_comm = on_comm(reused);
    exchange(reused);
    // From here the host is given state that must not survive the restart. If this setting did,
    // the write in the next exchange would throw.
    reused.serial().fail_writes(true);
    reused.schedule(reused.now_ms() + 5000, [] {});  // left pending
    reused.questions.push_back(u"asked");
    reused.restart();
    // Drops the reply from the first run, so that only the one after the restart is compared.
    received.clear();
    exchange(reused);

    // Equal transcripts need the clock back at its start and the old entries gone, while the peer
    // and the handler stay connected.
    EXPECT_EQ(reused.serial().transcript(), fresh.serial().transcript());
    EXPECT_EQ(reused.now_ms(), fresh.now_ms());
    EXPECT_EQ(received, fresh_received);
    // The exchange ends at 1501, well before the leftover event's time of 6501, so an idle host
    // means the restart discarded it.
    EXPECT_TRUE(reused.idle());
    EXPECT_TRUE(reused.questions.empty());
}

}  // namespace
}  // namespace ornix::test
