#include "gprs/passcode.h"

#include <gtest/gtest.h>

#include <string>

namespace ornix::gprs {
namespace {

TEST(AprsPasscode, KnownCallsigns) {
    struct Case {
        std::u16string callsign;
        std::uint16_t passcode;
    };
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
    for (const std::u16string callsign : {u"n0call", u"N0CALL-9", u"n0Call-15", u"N0CALL-"}) {
        EXPECT_EQ(aprs_passcode(callsign), 13023);
    }
    EXPECT_EQ(aprs_passcode(u"DL1ABC-15"), aprs_passcode(u"DL1ABC"));
}

}  // namespace
}  // namespace ornix::gprs
