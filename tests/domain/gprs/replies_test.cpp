/*
 * Checks which values recognise_gprs_replies takes from a line of text: up to eight optional ones,
 * where absent and empty are different results. Two table tests give it whole lines, then lines at
 * the 255-character limit. The third feeds growing prefixes to reply_marker_ends_at and
 * holds_reply_marker and requires both to agree. The last runs prefixes through Page, which keeps
 * a field whenever a reading has no value for it, so it shows what is left once the line has fully
 * arrived.
 */
#include "domain/gprs/replies.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/platform/text.h"

namespace ornix::domain {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ornix::domain, outside
// the unnamed namespace below. An empty value prints as "" and a missing one as absent, since the
// tables depend on that difference.
void PrintTo(const GprsReplyValues& v, std::ostream* os) {
    const auto show = [os](const char* name, const std::optional<std::u16string>& value) {
        *os << name << '=';
        if (value) {
            *os << '"' << base::to_utf8(*value) << '"';
        } else {
            *os << "absent";
        }
        *os << ' ';
    };
    show("callsign", v.callsign);
    show("ssid", v.ssid);
    show("passcode", v.passcode);
    show("server", v.server);
    show("port", v.port);
    show("apn", v.apn);
    show("apn_user", v.apn_user);
    show("apn_password", v.apn_password);
}

namespace {

using Text = std::optional<std::u16string>;
constexpr std::nullopt_t absent = std::nullopt;

// The eight arguments fill the struct by position and share one type, so the compiler cannot catch
// two that are swapped. Their order must follow the members of GprsReplyValues.
GprsReplyValues values(Text callsign, Text ssid, Text passcode, Text server, Text port, Text apn,
                       Text apn_user, Text apn_password) {
    return {callsign, ssid, passcode, server, port, apn, apn_user, apn_password};
}

struct Case {
    const char* what;
    std::u16string line;
    GprsReplyValues expected;
};

// The APN rows show that the name is found with or without a space after the comma, but the
// credentials need it: "CMNET","","" leaves both absent, not empty. Two characters before the APN
// marker make the expected name two longer and leave the credentials unchanged.
TEST(GprsRepliesTest, CompleteLines) {
    // Both prefixes are 19 characters long, so a callsign or host name normally begins at
    // character 20. That position counts from the start of the line, not from the marker: with ">
    // " in front, character 20 is the "r" of "user" and the space at 21 ends it, hence the
    // callsign "r".
    const std::u16string login = u"+CIPPACK: 1, \"user ";
    // The port starts at the space after the comma and keeps it, as in " 14580". With "OK " in
    // front, the first space from character 20 on is the one at 21, inside the marker, so the port
    // becomes the six characters from there and no room is left for a host name.
    const std::u16string server = u"+CIPSTART: \"TCP\", \"";
    // The callsign rows pin both edges of the split: 3 and 6 characters before the dash are split,
    // 2 and 7 stay whole. A split callsign is given at once, but an SSID or a whole callsign is
    // given only when the space after it is there.
    const std::vector<Case> cases = {
        {"login with SSID", login + u"NOCALL-9 pass 12345 vers X 1.0\"",
         values(u"NOCALL", u"9", u"12345", absent, absent, absent, absent, absent)},
        {"login without SSID, a dash further on", login + u"NOCALL pass 12345 vers X-1.0\"",
         values(u"NOCALL", absent, u"12345", absent, absent, absent, absent, absent)},
        {"shortest split callsign", login + u"ABC-15 pass 12345",
         values(u"ABC", u"15", u"12345", absent, absent, absent, absent, absent)},
        {"7-character callsign stays whole", login + u"ABCDEFG-12 pass 12345",
         values(u"ABCDEFG-12", absent, u"12345", absent, absent, absent, absent, absent)},
        {"2-character callsign stays whole", login + u"AB-3 pass 12345",
         values(u"AB-3", absent, u"12345", absent, absent, absent, absent, absent)},
        {"1-character callsign stays whole", login + u"A-3 pass 12345",
         values(u"A-3", absent, u"12345", absent, absent, absent, absent, absent)},
        {"split callsign, no space yet", login + u"NOCALL-9",
         values(u"NOCALL", absent, absent, absent, absent, absent, absent, absent)},
        {"whole callsign needs its space", login + u"NOCALL",
         values(absent, absent, absent, absent, absent, absent, absent, absent)},
        {"four-digit passcode ends at its space", login + u"NOCALL-9 pass 1234 vers X",
         values(u"NOCALL", u"9", u"1234", absent, absent, absent, absent, absent)},
        // Not "-1 ve": the page would then hold what no module holds, and refuse to write it.
        {"receive-only passcode ends at its space", login + u"NOCALL-9 pass -1 vers X",
         values(u"NOCALL", u"9", u"-1", absent, absent, absent, absent, absent)},
        {"a space before the passcode is left to the box's trim", u"pass  123 v",
         values(absent, absent, u" 123", absent, absent, absent, absent, absent)},
        {"passcode in any line", u"user x pass 987",
         values(absent, absent, u"987", absent, absent, absent, absent, absent)},
        {"login marker after other text", u"> " + login + u"NOCALL-9 pass 12345",
         values(u"r", absent, u"12345", absent, absent, absent, absent, absent)},
        {"server", server + u"asia.aprs2.net\", 14580",
         values(absent, absent, absent, u"asia.aprs2.net", u" 14580", absent, absent, absent)},
        {"server marker after other text", u"OK " + server + u"asia.aprs2.net\", 14580",
         values(absent, absent, absent, absent, u" \"asia", absent, absent, absent)},
        {"server without its space", server + u"asia.aprs2.net\",14580",
         values(absent, absent, absent, absent, absent, absent, absent, absent)},
        {"APN, empty credentials", u"+CSTT: \"CMNET\", \"\", \"\"",
         values(absent, absent, absent, absent, absent, u"CMNET", u"", u"")},
        {"APN, no spaces after the commas", u"+CSTT: \"CMNET\",\"\",\"\"",
         values(absent, absent, absent, absent, absent, u"CMNET", absent, absent)},
        {"APN with credentials", u"+CSTT: \"cmnet\", \"guest\", \"secret\"",
         values(absent, absent, absent, absent, absent, u"cmnet", u"guest", u"secret")},
        {"APN marker after other text", u"xx+CSTT: \"CMNET\", \"\", \"\"",
         values(absent, absent, absent, absent, absent, u"CMNET\",", u"", u"")},
        {"no marker", u"OK", GprsReplyValues{}},
        {"empty line", u"", GprsReplyValues{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recognise_gprs_replies(c.line), c.expected) << c.what;
    }
}

// Positions count from 1. After 254 characters "pass " starts at 255 and is found, and its
// passcode at 260 to 264 is still read whole; one character more and nothing is found.
TEST(GprsRepliesTest, PositionsEndAtCharacter255) {
    // With these 19 characters and a 233-character host name, the space after the comma is at 19 +
    // 233 + 3 = 255. One more letter moves it to 256, and both server and port are absent although
    // the marker stands at the start.
    const std::u16string server = u"+CIPSTART: \"TCP\", \"";
    const std::vector<Case> cases = {
        {"marker at 255", std::u16string(254, u'x') + u"pass 12345",
         values(absent, absent, u"12345", absent, absent, absent, absent, absent)},
        {"marker at 256", std::u16string(255, u'x') + u"pass 12345", GprsReplyValues{}},
        // Host name from 20 to 252, then quote, comma, and the space at 255.
        {"delimiter at 255", server + std::u16string(233, u'h') + u"\", 14580",
         values(absent, absent, absent, std::u16string(233, u'h'), u" 14580", absent, absent,
                absent)},
        {"delimiter at 256", server + std::u16string(234, u'h') + u"\", 14580", GprsReplyValues{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recognise_gprs_replies(c.line), c.expected) << c.what;
    }
}

// The receive side looks for replies only in a line where a marker has ended, checking the
// new last character of the line as it grows: that must agree with a search of the whole line,
// and nothing may be found before.
TEST(GprsRepliesTest, AMarkerEndingAtTheNewCharacterTellsWhereRepliesCanBeFound) {
    // Two lines hold false starts, "ppass" and a "+CIPPAC" that breaks off before the full marker.
    // The two long ones end "pass " at character 255 and at 260.
    const std::vector<std::u16string> lines = {
        u"+CIPPACK: 1, \"user NOCALL-10 pass 12345",
        u"+CIPSTART: \"TCP\", \"asia.aprs2.net\", 14580",
        u"+CSTT: \"CMNET\", \"u\", \"p\"",
        u"ppass pass 1",
        u"+CIPPAC+CIPPACK: 1, \"user X ",
        u"OK",
        std::u16string(250, u'x') + u"pass 12345",
        std::u16string(255, u'x') + u"pass 12345",
    };
    for (const auto& line : lines) {
        // Stays true once set: a marker found earlier is still in the line when more characters
        // follow, while reply_marker_ends_at is asked only about the newest position.
        bool seen = false;
        for (std::size_t n = 1; n <= line.size(); ++n) {
            const auto prefix = std::u16string_view(line).substr(0, n);
            seen = seen || reply_marker_ends_at(prefix, n);
            ASSERT_EQ(seen, holds_reply_marker(prefix)) << base::to_utf8(prefix);
            if (!seen) {
                ASSERT_EQ(recognise_gprs_replies(prefix), GprsReplyValues{})
                    << base::to_utf8(prefix);
            }
        }
    }
}

// The page's fields as the receive side fills them: the line is read again after every byte.
struct Page {
    std::u16string gprs_callsign, gprs_ssid, passcode, server, server_port, apn, apn_user,
        apn_password;
    std::vector<std::u16string> passcodes_seen;

    // An absent value leaves its field alone, so a field ends with the last value that some prefix
    // gave. An empty value does overwrite it.
    void receive(std::u16string_view line) {
        for (std::size_t n = 1; n <= line.size(); ++n) {
            const auto v = recognise_gprs_replies(line.substr(0, n));
            const auto assign = [](std::u16string& field, const Text& value) {
                if (value) field = *value;
            };
            assign(gprs_callsign, v.callsign);
            assign(gprs_ssid, v.ssid);
            assign(passcode, v.passcode);
            assign(server, v.server);
            assign(server_port, v.port);
            assign(apn, v.apn);
            assign(apn_user, v.apn_user);
            assign(apn_password, v.apn_password);
            // Must follow the assignments, because it compares with the new passcode. Repeats are
            // dropped, so text arriving after the passcode adds no entry.
            if (v.passcode && (passcodes_seen.empty() || passcodes_seen.back() != passcode)) {
                passcodes_seen.push_back(passcode);
            }
        }
    }
};

// Any field that still shows this text afterwards was given no value. The initialisers follow the
// member order of Page, with passcodes_seen left empty.
Page page_with(std::u16string_view text) {
    const std::u16string t(text);
    return Page{t, t, t, t, t, t, t, t, {}};
}

TEST(GprsRepliesTest, FieldsFollowTheLineAsItArrives) {
    Page page = page_with(u"old");
    page.receive(u"+CIPPACK: 1, \"user NOCALL pass 12345 vers X-1.0\"");
    EXPECT_EQ(page.gprs_callsign, u"NOCALL");
    EXPECT_EQ(page.gprs_ssid, u"old");
    EXPECT_EQ(page.passcode, u"12345");
    // The first entry comes from the prefix ending in "pass ": the passcode is then present but
    // empty, and it clears "old".
    EXPECT_EQ(page.passcodes_seen,
              (std::vector<std::u16string>{u"", u"1", u"12", u"123", u"1234", u"12345"}));

    page = page_with(u"old");
    page.receive(u"+CIPPACK: 1, \"user NOCALL-10 pass 12345");
    EXPECT_EQ(page.gprs_callsign, u"NOCALL");
    // NOCALL-1 gives no SSID while its space is missing, so the field goes from "old" straight to
    // "10".
    EXPECT_EQ(page.gprs_ssid, u"10");

    page = page_with(u"old");
    page.receive(u"+CIPSTART: \"TCP\", \"asia.aprs2.net\", 14580");
    EXPECT_EQ(page.server, u"asia.aprs2.net");
    EXPECT_EQ(page.server_port, u" 14580");

    // Without the spaces the credentials are never taken, not even from part of the line.
    page = page_with(u"old");
    page.receive(u"+CSTT: \"CMNET\",\"\",\"\"");
    EXPECT_EQ(page.apn, u"CMNET");
    EXPECT_EQ(page.apn_user, u"old");
    EXPECT_EQ(page.apn_password, u"old");
    EXPECT_EQ(page.gprs_callsign, u"old");
    EXPECT_EQ(page.server, u"old");
}

}  // namespace
}  // namespace ornix::domain
