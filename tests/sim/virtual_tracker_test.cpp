/*
 * Exercises the simulated tracker through the bytes written to it and the replies write() returns,
 * with no port or real clock involved. Many tests go through send(), which joins the replies into
 * one string and drops their times; the timing test calls write() directly to see them. State
 * builds up inside a tracker from one write to the next: SETUP requests are counted, unfinished
 * lines are kept, and the module answers queries only after GPRS1 and +++. The order of calls
 * within a test therefore matters, while each test builds its own trackers.
 */
#include "sim/virtual_tracker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/platform/text.h"
#include "domain/gprs/replies.h"

namespace ornix::sim {
namespace {

// Everything the tracker sends in answer to one write.
std::string send(VirtualTracker& tracker, std::string_view bytes, std::uint32_t now = 5000,
                 int baud = kTrackerBaud) {
    std::string out;
    for (const auto& reply : tracker.write(bytes, baud, now)) out += reply.bytes;
    return out;
}

// The leading line end closes any text left unfinished by an earlier write, so SETUP stands on a
// line of its own.
std::string setup(VirtualTracker& tracker) {
    return send(tracker, "\r\nSETUP\r\n");
}

// Two upper-case digits per byte, so "user " becomes 7573657220. Reading the text as unsigned char
// keeps bytes from 0x80 up at two digits; a negative char would be widened to more than the buffer
// holds.
std::string hex(std::string_view text) {
    std::string digits;
    for (unsigned char c : text) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", c);
        digits += pair;
    }
    return digits;
}

// answer_setup_at counts requests from 1: with 3, the first two get silence and the third and
// fourth are answered; with nullopt none of the five is. Unanswered requests still count in
// setup_requests().
TEST(VirtualTracker, AnswersSetupOnceRestarted) {
    struct Case {
        std::optional<int> answer_setup_at;
        std::vector<bool> answered;  // per request
    };
    const Case cases[] = {
        {1, {true, true, true}},
        {3, {false, false, true, true}},
        {std::nullopt, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        VirtualTracker tracker({.answer_setup_at = c.answer_setup_at});
        for (std::size_t i = 0; i < c.answered.size(); ++i) {
            EXPECT_EQ(setup(tracker), c.answered[i] ? "SETUP OK\r\n" : "") << "request " << i + 1;
        }
        EXPECT_EQ(tracker.setup_requests(), static_cast<int>(c.answered.size()));
    }
}

// A SETUP sent at 4800 baud is neither answered nor counted, although answer_setup_at is 1 and the
// first readable request would succeed.
TEST(VirtualTracker, PreambleAtAnotherSpeedIsNoise) {
    VirtualTracker tracker({.answer_setup_at = 1});
    // The explicit length keeps the final zero byte, at which a plain C string would end.
    const std::string preamble("\xAA\x55\x00", 3);
    EXPECT_TRUE(tracker.write("\r\n" + preamble + "\r\n", 4800, 1000).empty());
    EXPECT_TRUE(tracker.write("SETUP\r\n", 4800, 1300).empty());
    EXPECT_EQ(tracker.setup_requests(), 0);
    // Half a line at the wrong speed leaves nothing behind for the next one.
    EXPECT_TRUE(tracker.write("SET", 4800, 1400).empty());
    // Had SET been kept, UP would complete it and two SETUP OK lines would come back.
    EXPECT_EQ(send(tracker, "UP\r\nSETUP\r\n"), "SETUP OK\r\n");
}

TEST(VirtualTracker, DispReportsRecordsInKeyOrderOnlyInSetup) {
    // The records are listed out of order, so the sorted reply below cannot come from the order
    // they were given in.
    VirtualTracker tracker({.answer_setup_at = 2,
                            .records = {"09=Hello", "00=AXYZT1.0", "01=NOCALL9", "29=NOCALL-9"}});
    EXPECT_EQ(send(tracker, "\r\nDISP\r\n"), "");
    setup(tracker);
    // Only one of the two requests needed has been made, so the tracker is still outside setup and
    // ignores DISP.
    EXPECT_EQ(send(tracker, "\r\nDISP\r\n"), "");
    setup(tracker);
    EXPECT_EQ(send(tracker, "\r\nDISP\r\n"),
              "00=AXYZT1.0\r\n01=NOCALL9\r\n09=Hello\r\n29=NOCALL-9\r\n");

    VirtualTracker mute({.answer_setup_at = 1, .answer_disp = false});
    setup(mute);
    EXPECT_EQ(send(mute, "\r\nDISP\r\n"), "");
}

TEST(VirtualTracker, FactoryRecordsCoverTheReadableKeys) {
    VirtualTracker tracker({.in_setup = true});
    std::string expected;
    // DISP must give the default records in the order factory_records() lists them, so that list
    // has to stay in key order.
    for (const auto& record : factory_records()) expected += record + "\r\n";
    EXPECT_EQ(send(tracker, "\r\nDISP\r\n"), expected);
    EXPECT_EQ(tracker.records().size(), 28u);  // 00 to 29 without 05 and 11
    EXPECT_EQ(tracker.record("00"), "00=AXYZT1.0");
    EXPECT_FALSE(tracker.record("11"));
}

// at_ms is the moment the last byte of a reply has arrived. At ten bits per byte, the 13 bytes of
// record 00 take 13.5 ms and count as 14, and the 12 bytes of record 01 take 12.5 ms and count as
// 13.
TEST(VirtualTracker, RepliesAreTimedLineByLineAtTheTrackersSpeed) {
    VirtualTracker tracker({.answer_setup_at = 1, .records = {"00=AXYZT1.0", "01=NOCALL9"}});
    // 10 bytes at 9600 baud take 10.4 ms, rounded up; the reply starts 2 ms after the command.
    EXPECT_EQ(tracker.write("SETUP\r\n", kTrackerBaud, 1000),
              (std::vector<Reply>{{1000 + 2 + 11, "SETUP OK\r\n"}}));
    // Each line arrives on its own, back to back.
    EXPECT_EQ(
        tracker.write("DISP\r\n", kTrackerBaud, 2000),
        (std::vector<Reply>{{2000 + 2 + 14, "00=AXYZT1.0\r\n"}, {2016 + 13, "01=NOCALL9\r\n"}}));
    // A command that comes while the line is busy is answered after what is already going out.
    EXPECT_EQ(tracker.write("DISP\r\nSETUP\r\n", kTrackerBaud, 3000).back(),
              (Reply{3000 + 2 + 14 + 13 + 11, "SETUP OK\r\n"}));
    // The line is busy until 3040, so this reply has no 2 ms start delay of its own and is
    // complete at 3040 + 11 = 3051.
    const auto first = tracker.write("SETUP\r\n", kTrackerBaud, 3001);
    EXPECT_EQ(first.front().at_ms, 3000u + 2 + 14 + 13 + 11 + 11);

    // Across the wrap of the millisecond clock.
    VirtualTracker wrapping({.answer_setup_at = 1});
    // 0xFFFFFFF8 + 13 wraps round to 5, and the reply to the next request follows at 5 + 11 = 16.
    EXPECT_EQ(wrapping.write("SETUP\r\n", kTrackerBaud, 0xFFFFFFF8u),
              (std::vector<Reply>{{0xFFFFFFF8u + 13, "SETUP OK\r\n"}}));
    EXPECT_EQ(wrapping.write("SETUP\r\n", kTrackerBaud, 0xFFFFFFF9u).front().at_ms,
              0xFFFFFFF8u + 13 + 11);
}

// Each completed record line brings one OK; pieces of a line and lines that are not records bring
// none.
TEST(VirtualTracker, StoresRecordLinesHoweverTheyAreSplit) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::vector<std::string> stored;
        int oks;
    };
    // Record 12 can end without a line end: after 12=0, the text 13=1 starts a new record and
    // gives two OKs, while a lone 1 joins it as 12=01. The NUL case passes its length, 8 + 1 + 2 =
    // 11, because a plain C string would stop at the NUL.
    const Case cases[] = {
        {"split over writes", {"0", "1=AB", "1   9", "\r\n"}, {"01=AB1   9"}, 1},
        {"LF alone", {"15=0\n", "25=0\n"}, {"15=0", "25=0"}, 2},
        {"text ended by NUL", {std::string("09=ORNIX\0\r\n", 11)}, {"09=ORNIX"}, 1},
        {"12 with its alias digit", {"12=0", "1\r\n"}, {"12=01"}, 1},
        {"12 continued by 13", {"12=0", "13=1\r\n"}, {"12=0", "13=1"}, 2},
        {"12 continued by 14", {"12=1", "14=0PP\r\n"}, {"12=1", "14=0PP"}, 2},
        {"record 28 in pieces",
         {"28=7", "1", "1", "1", "1", "1", "0", "10", "0", "01", "0", "00", "1\r\n"},
         {"28=7111110100010001"},
         1},
        {"record 29 in tracker mode", {"29=N0CALL-7\r\n"}, {"29=N0CALL-7"}, 1},
        {"not a record", {"1\r\n", "AB=1\r\n", "7=1\r\n"}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with no records leaves only what the case itself wrote to compare with.
        VirtualTracker tracker({.records = {}});
        std::string out;
        for (const auto& w : c.writes) out += send(tracker, w);
        std::string expected_oks;
        for (int i = 0; i < c.oks; ++i) expected_oks += "OK\r\n";
        EXPECT_EQ(out, expected_oks);
        std::vector<std::string> stored;
        // The records come out by key, so the expected lists above are written in key order.
        for (const auto& [key, line] : tracker.records()) stored.push_back(line);
        EXPECT_EQ(stored, c.stored);
    }
}

// Writing key 01 again overwrites its record, so DISP still gives two lines, and the spaces inside
// the value are kept.
TEST(VirtualTracker, WrittenRecordReplacesTheReportedOne) {
    VirtualTracker tracker({.in_setup = true, .records = {"00=AXYZT1.0", "01=NOCALL9"}});
    send(tracker, "\r\n01=AB1   9\r\n");
    EXPECT_EQ(send(tracker, "\r\nDISP\r\n"), "00=AXYZT1.0\r\n01=AB1   9\r\n");
}

TEST(VirtualTracker, ExitWithoutLineEndLeavesSetup) {
    VirtualTracker tracker({.answer_setup_at = 2});
    setup(tracker);
    setup(tracker);
    ASSERT_TRUE(tracker.in_setup());
    // Neither EXIT has a line end, so the two run together on the line; the tracker must have left
    // setup by the end of the second.
    send(tracker, "EXIT");
    send(tracker, "EXIT");
    EXPECT_FALSE(tracker.in_setup());
    EXPECT_EQ(send(tracker, "\r\nDISP\r\n"), "");
    // Restarted again only at the second request after EXIT.
    EXPECT_EQ(setup(tracker), "");
    EXPECT_EQ(setup(tracker), "SETUP OK\r\n");
}

// The replies the GPRS page reads; its rules read values at fixed places, so they must match
// to the character.
const std::string kDefaultConnection =
    "+CIPPACK: 1, \"user NOCALL-9 pass 12960 vers ORNIX GPRS Filter b/ORNIX\"\r\n"
    "+CIPSTART: \"TCP\", \"asia.aprs2.net\", 14580\r\n"
    "OK\r\n";
const std::string kDefaultApn = "+CSTT: \"CMNET\", \"\", \"\"\r\nOK\r\n";

TEST(VirtualTracker, ModuleAnswersOnlyAfterGprs1AndTheEscape) {
    VirtualTracker tracker;
    // In tracker mode the module's commands mean nothing.
    EXPECT_EQ(send(tracker, "\r\nATE1\r\n"), "");
    EXPECT_EQ(send(tracker, "\r\nAT+CSTT?\r\n"), "");
    EXPECT_EQ(send(tracker, "\r\nGPRS1\r\n"), "");
    EXPECT_TRUE(tracker.relaying());
    // Connected through to the server until the escape.
    EXPECT_EQ(send(tracker, "\r\nAT+CSTT?\r\n"), "");
    // The escape works without a line end and is not echoed, although echo is on.
    EXPECT_EQ(send(tracker, "+++"), "OK\r\n");
    EXPECT_TRUE(tracker.module().command_mode());
    // The module echoes what it is sent (ATE1 is its default).
    EXPECT_EQ(send(tracker, "\r\nAT+CIPSCONT?\r\n"),
              "\r\nAT+CIPSCONT?\r" + kDefaultConnection + "\n");
    // The module answers at the carriage return. With echo on, the line feed is echoed after the
    // answer, as in the query above; here ATE0 has already turned echo off when the line feed
    // comes, so nothing follows the OK.
    EXPECT_EQ(send(tracker, "ATE0\r\n"), "ATE0\rOK\r\n");
    EXPECT_EQ(send(tracker, "\r\nAT+CSTT?\r\n"), kDefaultApn);
    EXPECT_EQ(send(tracker, "AT+BOGUS\r\n"), "ERROR\r\n");
}

TEST(VirtualTracker, ModuleKeepsWhatTheGprsPageWrites) {
    VirtualTracker tracker({.records = {}});
    send(tracker, "\r\nGPRS1\r\n");
    send(tracker, "+++");
    send(tracker, "ATE0\r\n");

    // The page's write: record 29 to the tracker in between, then the module commands, the
    // login line hex-encoded in pieces that only join into one command on the line.
    std::string out;
    // With echo off, GPRS0 and GPRS1 add nothing to out, so every OK belongs to another command.
    // The module stays in command mode meanwhile and takes ATE0 without a second escape.
    out += send(tracker, "GPRS0\r\n");
    out += send(tracker, "29=N0CALL-7\r\n");
    out += send(tracker, "GPRS1\r\n");
    out += send(tracker, "ATE0\r\n");
    out += send(tracker, "AT+CIPCFG=1,25,1,0,0,65\r\n");
    out += send(tracker, "AT+CIPPACK=0,\"\"\r\n");
    // This piece has no line end, so the command stays open and the digits sent below are appended
    // to it.
    out += send(tracker, "AT+CIPPACK=1,\"" + hex("user "));
    for (char c : std::string("N0CALL-7")) out += send(tracker, hex(std::string(1, c)));
    out += send(tracker, hex(" pass "));
    for (char c : std::string("12345")) out += send(tracker, hex(std::string(1, c)));
    // The line end inside hex() goes out as the digits 0D0A and becomes part of the login line;
    // the quote and the real line end after it finish the command.
    out += send(tracker, hex(" vers ORNIX GPRS Filter b/ORNIX\r\n"));
    out += send(tracker, "\"\r\n");
    out += send(tracker, "AT+CIPSCONT=0,\"TCP\",\"euro.aprs2.net\",14580,2,C\r\n");
    out += send(tracker, "AT+CIPMODE=1,1\r\n");
    out += send(tracker, "AT+CIPCFG=1,25,0,0,0,65\r\n");
    out += send(tracker, "AT+CIPSCONT\r\n");
    out += send(tracker, "AT+CSTT=\"uninet\",\"card\",\"secret\"\r\n");
    // OK for record 29, ATE0, CIPCFG, two CIPPACK, CIPSCONT=, CIPMODE, CIPCFG, CIPSCONT, CSTT.
    std::string oks;
    for (int i = 0; i < 10; ++i) oks += "OK\r\n";
    EXPECT_EQ(out, oks);
    EXPECT_EQ(tracker.record("29"), "29=N0CALL-7");

    EXPECT_EQ(send(tracker, "\r\nAT+CIPSCONT?\r\n"),
              "+CIPPACK: 1, \"user N0CALL-7 pass 12345 vers ORNIX GPRS Filter b/ORNIX\"\r\n"
              "+CIPSTART: \"TCP\", \"euro.aprs2.net\", 14580\r\n"
              "OK\r\n");
    EXPECT_EQ(send(tracker, "\r\nAT+CSTT?\r\n"),
              "+CSTT: \"uninet\", \"card\", \"secret\"\r\nOK\r\n");
    // The stored login line keeps its line end, which the query reply above leaves out.
    EXPECT_EQ(tracker.module().settings().login_line,
              "user N0CALL-7 pass 12345 vers ORNIX GPRS Filter b/ORNIX\r\n");
}

// The values the program's reply rules read from what the module sends, line by line.
domain::GprsReplyValues recognised(std::string_view replies) {
    domain::GprsReplyValues all;
    // Copies a value only when the line held one, so later lines without it do not erase what an
    // earlier line gave.
    const auto take = [](auto& into, const auto& value) {
        if (value) into = value;
    };
    while (!replies.empty()) {
        const auto end = replies.find_first_of("\r\n");
        const auto v = domain::recognise_gprs_replies(base::from_codepage(replies.substr(0, end)));
        take(all.callsign, v.callsign);
        take(all.ssid, v.ssid);
        take(all.passcode, v.passcode);
        take(all.server, v.server);
        take(all.port, v.port);
        take(all.apn, v.apn);
        take(all.apn_user, v.apn_user);
        take(all.apn_password, v.apn_password);
        // When no line end is left, the rest counts as one last line and the loop stops; otherwise
        // one character is dropped after each piece, so CR LF yields an empty piece in between.
        replies.remove_prefix(end == std::string_view::npos ? replies.size() : end + 1);
    }
    return all;
}

TEST(VirtualTracker, ProgramReadsTheModulesQueryReplies) {
    struct Case {
        ModuleSettings module;
        domain::GprsReplyValues expected;
    };
    // The port is expected with a leading space because the reply puts one after the comma and the
    // rule reads from a fixed place. Empty APN user and password are expected as empty texts, not
    // as missing values.
    const Case cases[] = {
        {{}, {u"NOCALL", u"9", u"12960", u"asia.aprs2.net", u" 14580", u"CMNET", u"", u""}},
        {{.login_line = "user AB1CD-12 pass 9876 vers ORNIX GPRS Filter b/ORNIX\r\n",
          .server = "euro.aprs2.net",
          .server_port = "10152",
          .apn = "internet",
          .apn_user = "card",
          .apn_password = "secret"},
         {u"AB1CD", u"12", u"9876", u"euro.aprs2.net", u" 10152", u"internet", u"card", u"secret"}},
    };
    for (const auto& c : cases) {
        VirtualTracker tracker({.module = c.module});
        send(tracker, "GPRS1\r\n");
        send(tracker, "+++");
        // Echo is still on, so the recognition rules also meet the echoed commands and must take
        // no values from them. The two queries fill different fields, so the order in which they
        // run does not matter.
        const std::string replies =
            send(tracker, "\r\nAT+CIPSCONT?\r\n") + send(tracker, "\r\nAT+CSTT?\r\n");
        EXPECT_EQ(recognised(replies), c.expected) << replies;
    }
}

TEST(VirtualTracker, ModuleRefusesABrokenLoginPacket) {
    VirtualTracker tracker;
    send(tracker, "GPRS1\r\n");
    send(tracker, "+++");
    send(tracker, "ATE0\r\n");
    EXPECT_EQ(send(tracker, "AT+CIPPACK=1,\"7573657\"\r\n"), "ERROR\r\n");   // odd count
    EXPECT_EQ(send(tracker, "AT+CIPPACK=1,\"75736G72\"\r\n"), "ERROR\r\n");  // not hex
    // A refused packet must leave the earlier login line untouched, here the default one.
    EXPECT_EQ(send(tracker, "\r\nAT+CIPSCONT?\r\n"), kDefaultConnection);
}

TEST(VirtualTracker, Gprs0TakesTheLineBackFromTheModule) {
    VirtualTracker tracker({.answer_setup_at = 1});
    send(tracker, "\r\nGPRS1\r\n");
    send(tracker, "+++");
    // The module echoes the command up to its end; its answer is no longer relayed.
    EXPECT_EQ(send(tracker, "\r\nGPRS0\r\n"), "\r\nGPRS0");
    EXPECT_FALSE(tracker.relaying());
    EXPECT_EQ(setup(tracker), "SETUP OK\r\n");
    // The module stays in command mode: no second escape is needed.
    send(tracker, "GPRS1\r\n");
    // No ATE0 was sent, so the echoed command comes before the answer and its line feed after it.
    EXPECT_EQ(send(tracker, "\r\nAT+CSTT?\r\n"), "\r\nAT+CSTT?\r" + kDefaultApn + "\n");
    // GPRS1 while relaying goes to the module like any other line.
    EXPECT_EQ(send(tracker, "GPRS1\r\n"), "GPRS1\rERROR\r\n\n");
}

}  // namespace
}  // namespace ornix::sim
