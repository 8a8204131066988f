#include "base/platform/serial_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ornix::base {
namespace {

struct TraceFixture : ::testing::Test {
    std::uint32_t clock = 5000;
    std::string text;
    SerialTrace trace{[this] { return clock; }, [this](std::string_view entry) { text += entry; }};
};

TEST_F(TraceFixture, EachChunkHasItsTimeDirectionBaudHexAndText) {
    clock += 12;
    trace.record(TraceDirection::ToDevice, 4800, std::string("\xAA\x55\x00", 3));
    clock += 1500;
    trace.record(TraceDirection::FromDevice, 9600, "SE\r\n");
    clock += 62000;
    trace.record(TraceDirection::ToDevice, 9600, "00=NOCALL-9|WIDE1-1\r\n");
    EXPECT_EQ(text,
              "     0.012 >   4800 AA 55 00                                        |.U.|\n"
              "     1.512 <   9600 53 45 0D 0A                                     |SE..|\n"
              "    63.512 >   9600 30 30 3D 4E 4F 43 41 4C 4C 2D 39 7C 57 49 44 45 "
              "|00=NOCALL-9|WIDE|\n"
              "                    31 2D 31 0D 0A                                  |1-1..|\n");
    // The header names the unit of the time column.
    EXPECT_TRUE(SerialTrace::header().starts_with("# serial trace: seconds since"))
        << SerialTrace::header();
}

TEST_F(TraceFixture, NothingIsRecordedForAnEmptyChunk) {
    trace.record(TraceDirection::FromDevice, 9600, "");
    EXPECT_EQ(text, "");
}

// The APN password is masked in the command and in the module's reply, however the
// chunks cut them, and only the password: the line after it is shown again.
TEST(PasswordMask, HidesOnlyTheApnPassword) {
    struct Case {
        std::vector<std::string> chunks;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{"AT+CSTT=\"cmnet\",\"user\",\"s3cret\"\r\nAT+CSTT?\r\n"},
         "AT+CSTT=\"cmnet\",\"user\",\"******\"\r\nAT+CSTT?\r\n"},
        {{"AT+CS", "TT=\"a\",\"", "u\",\"pa", "ss\"\r", "\nOK pass\r\n"},
         "AT+CSTT=\"a\",\"u\",\"****\"\r\nOK pass\r\n"},
        {{"+CSTT: \"cmnet\", \"\", \"pw\"\r\nOK\r\n"}, "+CSTT: \"cmnet\", \"\", \"**\"\r\nOK\r\n"},
        // A quote inside the password does not uncover the rest of it.
        {{"AT+CSTT=\"a\",\"u\",\"p\"w\"x\r\n"}, "AT+CSTT=\"a\",\"u\",\"*\"*\"*\r\n"},
        // Other lines pass untouched, quotes and all.
        {{"AT+CIPSTART=\"TCP\",\"a\",\"b\",\"c\"\r\n"},
         "AT+CIPSTART=\"TCP\",\"a\",\"b\",\"c\"\r\n"},
    };
    for (const Case& c : cases) {
        PasswordMask mask;
        std::string shown;
        for (std::string chunk : c.chunks) {
            mask.apply(chunk);
            shown += chunk;
        }
        EXPECT_EQ(shown, c.shown) << c.chunks.front();
    }
}

TEST_F(TraceFixture, TheMaskReachesBothHexAndText) {
    trace.record(TraceDirection::ToDevice, 9600, "AT+CSTT=\"a\",\"\",\"xy\"");
    EXPECT_EQ(text.find("78 79"), std::string::npos) << text;
    EXPECT_NE(text.find("2A 2A"), std::string::npos) << text;
    EXPECT_EQ(text.find("xy"), std::string::npos) << text;
}

// Directions are masked apart: a command cut mid-password does not mask a reply between.
TEST_F(TraceFixture, EachDirectionHasItsOwnMask) {
    trace.record(TraceDirection::ToDevice, 9600, "AT+CSTT=\"a\",\"u\",\"pa");
    trace.record(TraceDirection::FromDevice, 9600, "ok");
    trace.record(TraceDirection::ToDevice, 9600, "ss\"\r\n");
    EXPECT_NE(text.find("|ok|"), std::string::npos) << text;
    EXPECT_NE(text.find("|**\"..|"), std::string::npos) << text;
}

TEST(TraceMemory, KeepsTheNewestEntriesWithinItsBudget) {
    TraceMemory memory(10);
    for (const char* entry : {"aaaa\n", "bbbb\n", "cccc\n"}) memory.add(entry);
    EXPECT_EQ(memory.text(), std::string(SerialTrace::header()) + "bbbb\ncccc\n");
    // One entry larger than the budget is still kept: the newest is never lost.
    memory.add(std::string(40, 'x') + "\n");
    EXPECT_EQ(memory.text(), std::string(SerialTrace::header()) + std::string(40, 'x') + "\n");
}

}  // namespace
}  // namespace ornix::base
