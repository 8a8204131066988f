/*
 * Runs parse_serial_settings over texts made of baud rate, parity letter, data bits and stop bits,
 * and compares all four parsed fields. Texts that break the form must throw PortError instead of
 * giving partly filled settings. No port is opened.
 */
#include "base/platform/serial_settings.h"

#include <gtest/gtest.h>

#include "base/platform/host.h"

namespace ornix::base {
namespace {

TEST(SerialSettings, ParsesTheSettingsText) {
    struct Case {
        const char* text;
        int baud;
        Parity parity;
        int data_bits;
        StopBits stop_bits;
    };
    const Case cases[] = {
        {"9600,n,8,1", 9600, Parity::None, 8, StopBits::One},
        {"4800,N,8,1", 4800, Parity::None, 8, StopBits::One},
        {"19200,e,7,2", 19200, Parity::Even, 7, StopBits::Two},
        {"1200,o,5,1.5", 1200, Parity::Odd, 5, StopBits::OneAndHalf},
        {"300,m,6,1", 300, Parity::Mark, 6, StopBits::One},
        {"300,s,6,1", 300, Parity::Space, 6, StopBits::One},
    };
    for (const auto& c : cases) {
        const auto s = parse_serial_settings(c.text);
        EXPECT_EQ(s.baud, c.baud) << c.text;
        EXPECT_EQ(s.parity, c.parity) << c.text;
        EXPECT_EQ(s.data_bits, c.data_bits) << c.text;
        EXPECT_EQ(s.stop_bits, c.stop_bits) << c.text;
    }
}

TEST(SerialSettings, RefusesOtherTexts) {
    // The texts cover missing and extra fields, a baud rate that is not a positive number, an
    // unknown or doubled parity letter, data bits just outside 5 to 8, and a leading space.
    for (const char* text :
         {"", "9600", "9600,n,8", "9600,n,8,1,", "x,n,8,1", "0,n,8,1", "-9600,n,8,1", "9600,x,8,1",
          "9600,nn,8,1", "9600,n,9,1", "9600,n,4,1", "9600,n,8,3", "9600,n,8,", " 9600,n,8,1"}) {
        EXPECT_THROW(parse_serial_settings(text), PortError) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace ornix::base
