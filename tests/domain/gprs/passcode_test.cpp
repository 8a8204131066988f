/*
 * Checks the passcode computed from a callsign and the two tests a login goes through, against
 * tables of known results. check_login judges only the form of callsign, SSID and passcode, while
 * check_passcode_matches compares the passcode with the one aprs_passcode gives. Both return
 * something empty when they accept and a reason when they refuse.
 */
#include "domain/gprs/passcode.h"

#include <gtest/gtest.h>

#include <string>

#include "base/platform/text.h"

namespace ornix::domain {
namespace {

TEST(AprsPasscode, KnownCallsigns) {
    struct Case {
        std::u16string callsign;
        std::uint16_t passcode;
    };
    // The seed is 29666, or 0x73E2, and characters are XORed in turn into its high and low byte.
    // For "A", 0x73 ^ 0x41 = 0x32, which leaves 0x32E2 = 13026.
    const Case cases[] = {
        {u"N0CALL", 13023}, {u"NOCALL", 12960},
        {u"K1ABC", 14993},                 // odd length: the last character goes into the high byte
        {u"A", 13026},      {u"", 29666},  // the seed alone, cut to 15 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(aprs_passcode(c.callsign), c.passcode);
    }
}

TEST(AprsPasscode, SsidAndCaseDoNotMatter) {
    // Lower case is raised first and everything from the "-" on is dropped, even when no SSID
    // follows it.
    for (const std::u16string callsign : {u"n0call", u"N0CALL-9", u"n0Call-15", u"N0CALL-"}) {
        EXPECT_EQ(aprs_passcode(callsign), 13023);
    }
    // Letters late in the alphabet lower-cased too.
    EXPECT_EQ(aprs_passcode(u"dz1abc"), 17594);
    EXPECT_EQ(aprs_passcode(u"xyz9-7"), 29058);
    EXPECT_EQ(aprs_passcode(u"DL1ABC-15"), aprs_passcode(u"DL1ABC"));
}

TEST(LoginChecks, RefuseWhatTheModuleCannotTake) {
    struct Case {
        std::u16string callsign, ssid, passcode;
        bool accepted;
    };
    // ABCDEFGH9 with passcode 1 is accepted because whether the two belong together is not asked
    // here. An SSID may be empty or 0 to 15, and -1 is the only passcode with a sign.
    const Case cases[] = {
        {u"N0CALL", u"9", u"13023", true},
        {u"dz1abc", u"15", u"17594", true},
        {u"", u"", u"", true},  // nothing filled
        {u"ABCDEFGH9", u"0", u"1", true},
        {u"ABCDEFGH90", u"0", u"1", false},  // ten characters
        {u"N0 CALL", u"", u"", false},
        {u"N0CALL-9", u"", u"", false},
        {u"N0CALL!", u"", u"", false},
        {u"N0CALL", u"16", u"", false},
        {u"N0CALL", u"99", u"", false},
        {u"N0CALL", u"-1", u"", false},
        {u"N0CALL", u"1a", u"", false},
        {u"N0CALL", u"", u"1302a", false},
        {u"N0CALL", u"", u"-1", true},  // receive only
        {u"N0CALL", u"", u"-2", false},
        {u"N0CALL", u"", u"-13", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!check_login(c.callsign, c.ssid, c.passcode), c.accepted)
            << base::to_utf8(c.callsign + u"/" + c.ssid + u"/" + c.passcode);
    }
}

TEST(LoginChecks, APasscodeTheServerWouldNotVerifyIsRefusedNamingTheRightOne) {
    struct Case {
        std::u16string callsign, passcode;
        std::optional<std::u16string> refused;
    };
    // An empty callsign is refused whatever the passcode; 29666 is what aprs_passcode gives for
    // it, so a comparison alone would let that pair through. 013023 shows that text is compared,
    // not numbers.
    const Case cases[] = {
        {u"N0CALL", u"13023", std::nullopt},
        {u"dz1abc", u"17594", std::nullopt},
        {u"DZ1ABC", u"-1", std::nullopt},  // receive only
        {u"DZ1ABC", u"13023",
         u"The passcode 13023 is not the one of DZ1ABC: that is 17594, or -1 to receive only"},
        {u"N0CALL", u"", u"No passcode: the one of N0CALL is 13023, or -1 to receive only"},
        // The module sends the text as it stands.
        {u"N0CALL", u"013023",
         u"The passcode 013023 is not the one of N0CALL: that is 13023, or -1 to receive only"},
        {u"", u"29666", u"The login needs a callsign"},
        {u"", u"-1", u"The login needs a callsign"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_passcode_matches(c.callsign, c.passcode), c.refused)
            << base::to_utf8(c.callsign + u"/" + c.passcode);
    }
}

}  // namespace
}  // namespace ornix::domain
