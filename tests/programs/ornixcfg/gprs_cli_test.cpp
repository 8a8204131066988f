// ornixcfg gprs and passcode end to end, against the virtual tracker on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "programs/ornixcfg/ornixcfg_run.h"
#include "support/temp_folder.h"

namespace {

using ornix::test::ornixcfg;
using ornix::test::Outcome;
using ornix::test::run;
using ornix::test::Simulator;
using ornix::test::TempFolder;

// The command with `input` on its standard input.
std::vector<std::string> with_input(const std::string& input, std::vector<std::string> command) {
    command.insert(command.begin(),
                   {"sh", "-c", "printf '%s\\n' \"$1\" | { shift; exec \"$@\"; }", "sh", input});
    return command;
}

TEST(OrnixcfgGprs, WriteThenReadGivesBackWhatWasWritten) {
    Simulator tracker;
    ASSERT_TRUE(tracker.device().starts_with("/dev/")) << tracker.device();
    TempFolder folder;
    const std::string& port = tracker.device();

    const std::string written =
        "callsign=DL1ABC\nssid=7\npasscode=12345\nserver=euro.aprs2.net\nport=14580\n"
        "apn=internet\napn_user=guest\napn_password=my word\n";
    Outcome write = run(with_input(
        "my word",
        ornixcfg(folder, {"gprs", "write", "--port", port, "--callsign", "dl1abc", "--ssid", "7",
                          "--passcode", "12345", "--server", "euro.aprs2.net", "--apn", "internet",
                          "--apn-user", "guest", "--apn-password-stdin"})));
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.out, written);
    // Written all the same, with a word.
    EXPECT_NE(write.err.find("The passcode 12345 is not the one of DL1ABC: that is 17580\n"),
              std::string::npos)
        << write.err;

    Outcome read = run(ornixcfg(folder, {"gprs", "read", "--port", port}));
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, written);

    // Naming only the server keeps what the module holds; without --apn the APN is not sent.
    Outcome server =
        run(ornixcfg(folder, {"gprs", "write", "--port", port, "--server", "asia.aprs2.net"}));
    ASSERT_EQ(server.status, 0) << server.err;
    EXPECT_EQ(server.out,
              "callsign=DL1ABC\nssid=7\npasscode=12345\nserver=asia.aprs2.net\nport=14580\n"
              "apn=internet\napn_user=guest\napn_password=my word\n");

    // The tracker is back in its own mode and holds record 29 from the write.
    Outcome config = run(ornixcfg(folder, {"read", "--port", port}));
    ASSERT_EQ(config.status, 0) << config.err;
    EXPECT_NE(config.out.find("29=DL1ABC-7\r\n"), std::string::npos) << config.out;
}

// The bytes of a trace file put back together from its hex columns, one stream per direction
// ('>' to the tracker, '<' from it).
std::map<char, std::string> traced_bytes(const std::string& trace) {
    std::map<char, std::string> streams;
    std::istringstream lines(trace);
    std::string line;
    char direction = 0;
    while (std::getline(lines, line)) {
        if (line.starts_with("#")) continue;
        std::istringstream fields(line.substr(0, line.find('|')));
        std::string field;
        while (fields >> field) {
            if (field == ">" || field == "<") {
                direction = field[0];
            } else if (field.size() == 2 && std::isxdigit(static_cast<unsigned char>(field[0])) &&
                       std::isxdigit(static_cast<unsigned char>(field[1]))) {
                streams[direction] += static_cast<char>(std::stoi(field, nullptr, 16));
            }
        }
    }
    return streams;
}

TEST(OrnixcfgGprs, TraceHoldsBothWaysWithTheApnPasswordMasked) {
    Simulator tracker;
    TempFolder folder;
    const std::string& port = tracker.device();
    const std::string write_trace = (folder.path() / "write.trace").string();
    const std::string read_trace = (folder.path() / "read.trace").string();

    Outcome write = run(with_input(
        "my word",
        ornixcfg(folder, {"--trace", write_trace, "gprs", "write", "--port", port, "--apn",
                          "internet", "--apn-user", "guest", "--apn-password-stdin"})));
    ASSERT_EQ(write.status, 0) << write.err;
    Outcome read = run(ornixcfg(folder, {"--trace", read_trace, "gprs", "read", "--port", port}));
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("apn_password=my word\n"), std::string::npos) << read.out;

    const std::string written = ornix::test::file_bytes(write_trace);
    const std::string got = ornix::test::file_bytes(read_trace);
    EXPECT_TRUE(written.starts_with("# serial trace")) << written;
    EXPECT_NE(written.find(" >   9600 "), std::string::npos) << written;
    EXPECT_NE(written.find(" <   9600 "), std::string::npos) << written;
    EXPECT_NE(traced_bytes(written)['>'].find("AT+CSTT=\"internet\",\"guest\",\"*******\"\r\n"),
              std::string::npos)
        << written;
    EXPECT_NE(traced_bytes(got)['<'].find("+CSTT: \"internet\", \"guest\", \"*******\""),
              std::string::npos)
        << got;
    for (const std::string* trace : {&written, &got}) {
        for (const auto& [direction, bytes] : traced_bytes(*trace)) {
            EXPECT_EQ(bytes.find("my word"), std::string::npos) << direction;
        }
        EXPECT_EQ(trace->find("my word"), std::string::npos);
    }
}

TEST(OrnixcfgGprs, APortThatCannotBeOpenedFails) {
    TempFolder folder;
    for (const char* command : {"read", "write"}) {
        Outcome r = run(ornixcfg(folder, {"gprs", command, "--port", "/dev/ornix-no-such-port"}));
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("ComPort/dev/ornix-no-such-port cannot be opened"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "") << command;
    }
}

TEST(OrnixcfgGprs, Passcode) {
    TempFolder folder;
    for (const char* callsign : {"N0CALL", "n0call-9"}) {
        Outcome r = run(ornixcfg(folder, {"passcode", callsign}));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "13023\n") << callsign;
    }
    EXPECT_EQ(run(ornixcfg(folder, {"passcode", "dz1abc"})).out, "17594\n");
}

TEST(OrnixcfgGprs, UsageErrorsExitWithTwo) {
    TempFolder folder;
    const std::vector<std::vector<std::string>> cases = {
        {"gprs"},
        {"gprs", "read"},
        {"gprs", "write", "--port", "COM1", "--apn-user", "guest"},
        {"gprs", "write", "--port", "COM1", "--apn-password-stdin"},
        {"gprs", "write", "--port", "COM1", "--passcode", "12a45"},
        {"gprs", "write", "--port", "COM1", "--passcode", "123456"},
        {"gprs", "write", "--port", "COM1", "--callsign", "ABCDEFGHIJ"},
        {"gprs", "write", "--port", "COM1", "--callsign", "N0 CALL"},
        {"gprs", "write", "--port", "COM1", "--callsign", "N0CALL/P"},
        {"gprs", "write", "--port", "COM1", "--ssid", "99"},
        {"gprs", "write", "--port", "COM1", "--ssid", "x"},
        {"passcode", ""},
        {"passcode", "-9"},
        {"passcode", "N0 CALL"},
        {"gprs", "write", "--port", "COM1", "--apn", "x", "--apn-password", "secret"},
        {"passcode"},
    };
    for (const auto& args : cases) {
        Outcome r = run(ornixcfg(folder, args));
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args) << r.err;
    }
}

}  // namespace
