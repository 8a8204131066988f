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
    // The shell takes the second "sh" as its own name and input as $1. Its script prints $1 with a
    // newline into a pipe, and on the other side shift drops it, so that "$@" is exactly the
    // command. Passing both as arguments means that spaces and quotes need no escaping. A pipeline
    // ends with the status of its last part, so the caller sees the status of the command.
    command.insert(command.begin(),
                   {"sh", "-c", "printf '%s\\n' \"$1\" | { shift; exec \"$@\"; }", "sh", input});
    return command;
}

TEST(OrnixcfgGprs, WriteThenReadGivesBackWhatWasWritten) {
    Simulator tracker;
    ASSERT_TRUE(tracker.device().starts_with("/dev/")) << tracker.device();
    TempFolder folder;
    const std::string& port = tracker.device();

    // No --passcode: the callsign's own is filled in (the module held NOCALL's).
    const std::string page =
        "callsign=DL1ABC\nssid=7\npasscode=17580\nserver=euro.aprs2.net\nport=14580\n"
        "apn=internet\napn_user=guest\n";
    // The password comes through standard input, and the write prints the resulting page. The
    // callsign given in lower case is stored in upper case, and the port appears in the page
    // although no option names it.
    Outcome write = run(with_input(
        "my word", ornixcfg(folder, {"gprs", "write", "--port", port, "--callsign", "dl1abc",
                                     "--ssid", "7", "--server", "euro.aprs2.net", "--apn",
                                     "internet", "--apn-user", "guest", "--apn-password-stdin"})));
    ASSERT_EQ(write.status, 0) << write.err;
    // The password is masked unless it is asked for; the read below asks for it and so proves that
    // the real text, with its space, reached the module.
    EXPECT_EQ(write.out, page + "apn_password=*******\n");

    Outcome read = run(ornixcfg(folder, {"gprs", "read", "--port", port, "--show-password"}));
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, page + "apn_password=my word\n");

    // Naming only the server keeps what the module holds; without --apn the APN is not sent.
    Outcome server = run(ornixcfg(folder, {"gprs", "write", "--port", port, "--server",
                                           "asia.aprs2.net", "--show-password"}));
    ASSERT_EQ(server.status, 0) << server.err;
    // Everything but the server is what the first write left, the password included, so a partial
    // write must not reset the other settings.
    EXPECT_EQ(server.out,
              "callsign=DL1ABC\nssid=7\npasscode=17580\nserver=asia.aprs2.net\nport=14580\n"
              "apn=internet\napn_user=guest\napn_password=my word\n");

    // A station that only receives, and the module reports it so.
    Outcome receive_only = run(ornixcfg(
        folder, {"gprs", "write", "--port", port, "--callsign", "DL1ABC", "--passcode", "-1"}));
    ASSERT_EQ(receive_only.status, 0) << receive_only.err;
    // The newline in front keeps the match at the start of a line. The value -1 is accepted where
    // another callsign's passcode would be refused, as it asks for no verified login.
    EXPECT_NE(receive_only.out.find("\npasscode=-1\n"), std::string::npos) << receive_only.out;

    // The tracker is back in its own mode and holds record 29 from the write.
    Outcome config = run(ornixcfg(folder, {"read", "--port", port}));
    ASSERT_EQ(config.status, 0) << config.err;
    // Reading the configuration works again after several gprs commands, which would fail if one
    // of them had left the tracker in another mode. The record joins callsign and SSID with a
    // dash.
    EXPECT_NE(config.out.find("29=DL1ABC-7\r\n"), std::string::npos) << config.out;
}

TEST(OrnixcfgGprs, ALoginTheServerWouldNotVerifyIsRefusedBeforeThePortIsOpened) {
    TempFolder folder;
    // A port that cannot be opened: trying it would end in status 1.
    Outcome r =
        run(ornixcfg(folder, {"gprs", "write", "--port", "/dev/ornix-no-such-port", "--callsign",
                              "DZ1ABC", "--ssid", "7", "--passcode", "13023"}));
    // Status 2 marks a mistake in the arguments alone. Callsign and passcode are both given here,
    // so they can be compared without the module.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err,
              "ornixcfg: --passcode: The passcode 13023 is not the one of DZ1ABC: that is 17594, "
              "or -1 to receive only\n");

    // A passcode that does not match the module's callsign is found once the module is read.
    Simulator tracker;
    Outcome module =
        run(ornixcfg(folder, {"gprs", "write", "--port", tracker.device(), "--passcode", "13023"}));
    // Here the callsign is known after the module has answered, so the same mismatch is a failure
    // of the run, status 1, and not of the usage.
    EXPECT_EQ(module.status, 1) << module.err;
    EXPECT_NE(module.err.find("ornixcfg: The passcode 13023 is not the one of NOCALL: that is "
                              "12960, or -1 to receive only\n"),
              std::string::npos)
        << module.err;
    Outcome read = run(ornixcfg(folder, {"gprs", "read", "--port", tracker.device()}));
    // The module still holds the passcode that fits its callsign, so the refused write stopped
    // before it changed anything.
    EXPECT_NE(read.out.find("passcode=12960\n"), std::string::npos) << read.out;
}

// The bytes of a trace file put back together from its hex columns, one stream per direction
// ('>' to the tracker, '<' from it).
std::map<char, std::string> traced_bytes(const std::string& trace) {
    std::map<char, std::string> streams;
    std::istringstream lines(trace);
    std::string line;
    // Kept from one line to the next, so a line of hex without an arrow continues the direction
    // named last.
    char direction = 0;
    while (std::getline(lines, line)) {
        if (line.starts_with("#")) continue;
        // Cuts off the text column behind the bar, whose words could otherwise pass for hex. A
        // line without a bar is used whole, since substr accepts npos as a length.
        std::istringstream fields(line.substr(0, line.find('|')));
        std::string field;
        while (fields >> field) {
            if (field == ">" || field == "<") {
                direction = field[0];
            } else if (field.size() == 2 && std::isxdigit(static_cast<unsigned char>(field[0])) &&
                       std::isxdigit(static_cast<unsigned char>(field[1]))) {
                // Just fields of two hex digits get here, so a column such as 9600 is passed over.
                // The field "41" becomes the byte 0x41, the letter A.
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

    // The trace option stands before the command name. The write and the later read get a trace
    // file each, because the password travels to the tracker in one and back from it in the other.
    Outcome write = run(with_input(
        "my word",
        ornixcfg(folder, {"--trace", write_trace, "gprs", "write", "--port", port, "--apn",
                          "internet", "--apn-user", "guest", "--apn-password-stdin"})));
    ASSERT_EQ(write.status, 0) << write.err;
    Outcome read = run(ornixcfg(folder, {"--trace", read_trace, "gprs", "read", "--port", port}));
    ASSERT_EQ(read.status, 0) << read.err;
    // Printed masked too, unless --show-password.
    EXPECT_NE(read.out.find("apn_password=*******\n"), std::string::npos) << read.out;
    EXPECT_EQ(write.out.find("my word"), std::string::npos) << write.out;
    EXPECT_EQ(read.out.find("my word"), std::string::npos) << read.out;

    const std::string written = ornix::test::file_bytes(write_trace);
    const std::string got = ornix::test::file_bytes(read_trace);
    EXPECT_TRUE(written.starts_with("# serial trace")) << written;
    EXPECT_NE(written.find(" >   9600 "), std::string::npos) << written;
    EXPECT_NE(written.find(" <   9600 "), std::string::npos) << written;
    // Searched in the rebuilt stream, because a command longer than one row of hex is split in the
    // file itself. The stars stand in the hex bytes too, not just in the readable column.
    EXPECT_NE(traced_bytes(written)['>'].find("AT+CSTT=\"internet\",\"guest\",\"*******\"\r\n"),
              std::string::npos)
        << written;
    EXPECT_NE(traced_bytes(got)['<'].find("+CSTT: \"internet\", \"guest\", \"*******\""),
              std::string::npos)
        << got;
    // Both views are needed: the rebuilt bytes would show a password spread over several rows of
    // hex, and the raw text would show one in the readable column.
    for (const std::string* trace : {&written, &got}) {
        for (const auto& [direction, bytes] : traced_bytes(*trace)) {
            EXPECT_EQ(bytes.find("my word"), std::string::npos) << direction;
        }
        EXPECT_EQ(trace->find("my word"), std::string::npos);
    }
}

TEST(OrnixcfgGprs, APortThatCannotBeOpenedFails) {
    TempFolder folder;
    // A write without any settings is still a valid command line, so both commands get as far as
    // the port and end with 1, not 2.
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
    // The passcode belongs to the callsign in upper case without its SSID, so both spellings give
    // the same number.
    for (const char* callsign : {"N0CALL", "n0call-9"}) {
        Outcome r = run(ornixcfg(folder, {"passcode", callsign}));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "13023\n") << callsign;
    }
    // The same number that a refused gprs write names for DZ1ABC, so both commands agree on it.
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
        // The port named in these cases is never the complaint: failing to open it would give
        // status 1, so 2 means that the arguments were refused first. The arguments are printed
        // because the status alone would not tell which case failed.
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args) << r.err;
    }
}

}  // namespace
