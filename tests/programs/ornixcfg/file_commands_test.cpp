// ornixcfg defaults, show and diff, and the backup a read leaves, run as the built program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "programs/ornixcfg/ornixcfg_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ornix::test::file_bytes;
using ornix::test::input_from;
using ornix::test::ornixcfg;
using ornix::test::Outcome;
using ornix::test::run;
using ornix::test::Simulator;
using ornix::test::TempFolder;
using ornix::test::write_bytes;

// Not found from __FILE__: a compiler cache may make that path relative to the build.
const fs::path kDefaultsFile = fs::path(ORNIX_TEST_DATA) / "files" / "defaults.ini";

// Counts newlines, so a last line without one is not included.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(OrnixcfgFiles, DefaultsGoToStdoutOrAFile) {
    TempFolder folder;
    const auto file = folder.path() / "d.ini";

    Outcome to_stdout = run(ornixcfg(folder, {"defaults"}));
    Outcome to_file = run(ornixcfg(folder, {"defaults", "-o", file.string()}));

    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.out, file_bytes(kDefaultsFile));
    // The notice goes to standard error, which keeps standard output byte for byte equal to the
    // file and fit for redirecting.
    EXPECT_EQ(to_stdout.err, "Default Load Successed\n");
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(file_bytes(file), file_bytes(kDefaultsFile));
}

TEST(OrnixcfgFiles, ShowPrintsEverySettingInBothForms) {
    TempFolder folder;
    Outcome human = run(ornixcfg(folder, {"show", kDefaultsFile.string()}));
    Outcome fields = run(ornixcfg(folder, {"show", "--fields", kDefaultsFile.string()}));

    ASSERT_EQ(human.status, 0) << human.err;
    ASSERT_EQ(fields.status, 0) << fields.err;
    // Equal line counts tie the two forms together: a setting printed in one and left out of the
    // other would make them differ.
    EXPECT_EQ(lines(human.out), lines(fields.out));
    // The form for people shows ticks and choices as words, while the field form below shows the
    // same settings as raw values: "ticked" is 1 and "KISS Out" is 0. An empty setting still gets
    // its line, here with the space after the colon.
    for (const char* line : {"Callsign: NOCALL\n", "MIC-E: ticked\n", "Decode Output: KISS Out\n",
                             "Squelch: 1\n", "GPRS callsign: \n"}) {
        EXPECT_NE(human.out.find(line), std::string::npos) << line << human.out;
    }
    for (const char* line : {"callsign=NOCALL\n", "mic_e=1\n", "decode_output=0\n", "squelch=1\n",
                             "tx_power=0\n", "gprs_callsign=\n"}) {
        EXPECT_NE(fields.out.find(line), std::string::npos) << line << fields.out;
    }
}

TEST(OrnixcfgFiles, ShowOfAFileWithOddValuesPrintsItAndFails) {
    TempFolder folder;
    const auto file = folder.path() / "odd.ini";
    struct Case {
        std::string bytes;
        const char* shows;
    };
    // Each file pairs one record that cannot be applied with a good frequency record, so the test
    // can tell a skipped setting from a file given up as a whole. The good record comes first in
    // some cases and last in one, so a fault must not stop the records after it.
    const Case cases[] = {
        {"01=AB1\r\n16=439.1250\r\n", "callsign=AB1\n"},  // no SSID position
        {"16=439.1250\r\n02=Z\r\n", "ptt_delay=\n"},      // no delay has the digit Z
        {"16=439.1250\r\n07=9\r\n", "transmit_mode=\n"},
        {"16=439.1250\r\n04=x\r\n", "mic_e=0\n"},
    };
    for (const Case& c : cases) {
        write_bytes(file, c.bytes);
        Outcome shown = run(ornixcfg(folder, {"show", "--fields", file.string()}));

        // The settings are printed and the status is still 1, so a script notices that the output
        // is incomplete.
        EXPECT_EQ(shown.status, 1) << c.bytes;
        EXPECT_NE(shown.out.find("frequency=439.1250\n"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find(c.shows), std::string::npos) << shown.out;
        EXPECT_EQ(shown.err.rfind("ornixcfg: Some settings of " + file.string() +
                                      " could not be applied, the first in line ",
                                  0),
                  0u)
            << shown.err;
    }
}

// "-" reads standard input: the same output as naming the file.
TEST(OrnixcfgFiles, ADashReadsStandardInput) {
    TempFolder folder;
    const auto json = folder.path() / "fields.json";
    // The JSON input is made by the program itself, so it holds the full set of fields as import
    // expects them.
    write_bytes(json, run(ornixcfg(folder, {"show", "--json", kDefaultsFile.string()})).out);
    const auto odd = folder.path() / "odd.ini";
    write_bytes(odd, "01=AB1\r\n16=439.1250\r\n");
    // The odd file is among the inputs so that a run which prints its result and still fails is
    // compared as well, not just runs that succeed.
    const std::pair<fs::path, std::vector<std::string>> cases[] = {
        {kDefaultsFile, {"show", "-"}},
        {kDefaultsFile, {"show", "--fields", "-"}},
        {odd, {"show", "-"}},
        {json, {"import", "-"}},
        {odd, {"diff", kDefaultsFile.string(), "-"}},
    };
    for (const auto& [input, args] : cases) {
        std::vector<std::string> named = args;
        // Turns the dash into the real path in a copy, while args keeps the dash for the second
        // run. For diff it is the last argument that changes and the defaults file stays.
        std::replace(named.begin(), named.end(), std::string("-"), input.string());
        const Outcome from_file = run(ornixcfg(folder, named));
        const Outcome from_input = run(input_from(input.string(), ornixcfg(folder, args)));

        // The status is compared with that of the named file instead of a fixed number, because
        // the cases do not all end the same way.
        EXPECT_EQ(from_input.status, from_file.status) << args[0] << from_input.err;
        EXPECT_EQ(from_input.out, from_file.out) << args[0];
        // Without this, two runs that both failed and printed nothing would pass as equal.
        EXPECT_FALSE(from_input.out.empty()) << args[0];
    }
    // What could not be applied is named as standard input.
    Outcome shown = run(input_from(odd.string(), ornixcfg(folder, {"show", "-"})));
    EXPECT_EQ(shown.err,
              "ornixcfg: Some settings of standard input could not be applied, the first in "
              "line 1\n");
}

TEST(OrnixcfgFiles, DiffNamesTheSettingsThatDiffer) {
    TempFolder folder;
    std::string changed = file_bytes(kDefaultsFile);
    // Old and new text are both 10 characters, so the record keeps its layout: three letters
    // padded to the six places of the callsign, then one character for the SSID. That character is
    // the digit 0 plus the SSID, so 9 is '9' and 12 is '<', code 48 + 12 = 60. If the text were
    // not found, replace would throw and the test would fail.
    changed.replace(changed.find("01=NOCALL9"), 10, "01=AB1   <");
    // In the file 1 stands for 1W and 0 for 0.5W, the reverse of the numbers show --fields prints
    // for this setting.
    changed.replace(changed.find("23=1"), 4, "23=0");
    const auto other = folder.path() / "other.ini";
    write_bytes(other, changed);
    const std::string defaults = kDefaultsFile.string();

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // The status follows the diff tool: 0 for no difference, 1 for differences, 2 for trouble. A
    // missing file is therefore 2 here, although other commands end with 1 for it.
    const Case cases[] = {
        {{"diff", defaults, defaults}, 0, ""},
        {{"diff", defaults, other.string()},
         1,
         "Callsign: NOCALL -> AB1\nSSID: 9 -> 12\nTX power: 1W -> 0.5W\n"},
        {{"diff", defaults, (folder.path() / "missing.ini").string()}, 2, ""},
    };
    for (const Case& c : cases) {
        Outcome result = run(ornixcfg(folder, c.args));
        EXPECT_EQ(result.status, c.status) << c.args.back() << result.err;
        EXPECT_EQ(result.out, c.out) << c.args.back();
    }
}

TEST(OrnixcfgFiles, WhatIsNotASettingsFileIsRefusedBeforeAPortIsOpened) {
    TempFolder folder;
    // The bytes are a std::string built with a length, because a plain C string would end at the
    // first NUL and turn that case into the empty one.
    const std::pair<const char*, std::string> inputs[] = {
        {"empty", ""},
        {"garbage", "root:x:0:0:root:/root:/bin/bash\n"},
        {"nul", std::string(32, '\0')},
        {"lf", std::string(32, '\n')},
    };
    for (const auto& [name, bytes] : inputs) {
        const auto file = folder.path() / (std::string(name) + ".ini");
        write_bytes(file, bytes);
        // Both commands must give this same text, which shows that write judges the file before it
        // turns to the port.
        const std::string message = file.string() + ": not an ORNIX settings file\n";

        Outcome shown = run(ornixcfg(folder, {"show", file.string()}));
        // No port is opened: a missing device would otherwise be the complaint.
        Outcome written =
            run(ornixcfg(folder, {"write", "--port", "/dev/ornix-no-such-port", file.string()}));

        EXPECT_EQ(shown.status, 1) << name;
        EXPECT_EQ(shown.out, "") << name;
        EXPECT_EQ(shown.err, "ornixcfg: " + message) << name;
        EXPECT_EQ(written.status, 1) << name;
        EXPECT_EQ(written.err, "ornixcfg: " + message) << name;
    }
}

// The error names the file by its whole path, also when it was given relative to the current
// folder, and is the one line on standard error.
TEST(OrnixcfgFiles, AMissingFileFailsTheSameForEveryCommand) {
    TempFolder folder;
    const std::string relative = "ornix-no-such-file.ini";
    // The first element is what the command line gets, the second the path the message must show.
    // For an absolute name they are equal; for the relative one the current folder is put in
    // front.
    const std::pair<std::string, std::string> names[] = {
        {(folder.path() / "nosuch.ini").string(), (folder.path() / "nosuch.ini").string()},
        {relative, (fs::current_path() / relative).string()},
    };
    for (const auto& [given, whole] : names) {
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"show", given},
                 {"write", "--port", "/dev/ornix-no-such-port", given},
                 {"edit", given, "--set", "ssid=1"},
                 {"import", given}}) {
            std::vector<std::string> quiet = args;
            // Inserted right after the command name, as in show --quiet FILE. An error has to
            // appear even when other messages are switched off.
            quiet.insert(quiet.begin() + 1, "--quiet");
            Outcome r = run(ornixcfg(folder, quiet));
            EXPECT_EQ(r.status, 1) << args[0];
            // The whole of standard error is compared, so a second line would fail the test. For
            // write it also shows that the missing file is noticed before the missing port.
            EXPECT_EQ(r.err, "ornixcfg: Cannot read " + whole + ": No such file or directory\n")
                << args[0];
        }
    }
}

// A folder holding what is not a regular file: a FIFO nobody writes, and a folder.
struct SpecialFiles {
    SpecialFiles() {
        // Throws because a constructor cannot use ASSERT, and a test that ran without the FIFO
        // would prove nothing.
        if (::mkfifo(fifo.c_str(), 0600) != 0)
            throw std::system_error(errno, std::generic_category());
        fs::create_directory(dir);
    }
    // Has to stay the first member: members are initialised in the order they are declared, and
    // both paths below are built from this folder.
    TempFolder folder;
    fs::path fifo = folder.path() / "fifo";
    fs::path dir = folder.path() / "dir";
};

TEST(OrnixcfgFiles, SpecialFilesAreNeitherReadNorReplaced) {
    const SpecialFiles files;
    const TempFolder& folder = files.folder;
    const fs::path& fifo = files.fifo;
    const fs::path& dir = files.dir;

    // The same checks fit both kinds, because opening the FIFO would block and opening the folder
    // would give an error of its own, yet the message has to be the same.
    for (const fs::path& special : {fifo, dir}) {
        // Nobody writes the FIFO: a blocking open would hang the test until its timeout.
        Outcome shown = run(ornixcfg(folder, {"show", special.string()}));
        Outcome written = run(ornixcfg(folder, {"defaults", "-o", special.string()}));

        EXPECT_EQ(shown.status, 1) << special;
        EXPECT_NE(shown.err.find(": not a regular file"), std::string::npos) << shown.err;
        EXPECT_EQ(written.status, 1) << special;
        EXPECT_NE(written.err.find(": not a regular file"), std::string::npos) << written.err;
    }
    // The paths must still be what they were: an output written beside the target and renamed over
    // it would have replaced the FIFO with a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir));

    // A dash as the output means standard output, so the rule about regular files does not apply
    // to it.
    Outcome to_stdout = run(ornixcfg(folder, {"defaults", "-o", "-"}));
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.out, file_bytes(kDefaultsFile));
}

TEST(OrnixcfgFiles, AReadRefusesAnOutputItCouldNotReplaceBeforeOpeningThePort) {
    const SpecialFiles files;
    const TempFolder& folder = files.folder;
    const fs::path& fifo = files.fifo;
    const fs::path& dir = files.dir;
    // Never created, so that a path below it has no folder to go into.
    const fs::path none = folder.path() / "none";
    const struct {
        fs::path output;
        std::string message;
    } cases[] = {
        {fifo, "Cannot create " + fifo.string() + ": not a regular file"},
        {dir, "Cannot create " + dir.string() + ": not a regular file"},
        // What is missing is the folder.
        {none / "out.ini",
         "Cannot create " + (none / "out.ini").string() + ": no folder " + none.string()},
        {fifo / "out.ini", "Cannot create " + (fifo / "out.ini").string() + ": " + fifo.string() +
                               " is not a folder"},
    };
    for (const auto& c : cases) {
        // The port does not exist: a read that got as far as opening it would say so instead.
        Outcome r = run(ornixcfg(
            folder, {"read", "--port", "/dev/ornix-no-such-port", "-o", c.output.string()}));
        EXPECT_EQ(r.status, 1) << c.output;
        // The comparison is exact: the complaint is about the output alone, and a user learns of
        // it before the tracker has been read for nothing.
        EXPECT_EQ(r.err, "ornixcfg: " + c.message + "\n") << c.output;
    }
    // Two of the cases involve the FIFO, once as the output and once as the folder of the output,
    // and neither may have changed it.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(OrnixcfgFiles, FileNamesPassThroughAsBytes) {
    TempFolder folder;
    // The escape ends at the dot, which is not a hex digit, so the name holds the single byte E9.
    // That byte alone is not valid UTF-8, and a conversion on the way would change it or fail.
    const std::string name = (folder.path() / "caf\xE9.ini").string();  // Latin-1, not UTF-8

    Outcome saved = run(ornixcfg(folder, {"defaults", "-o", name}));
    Outcome shown = run(ornixcfg(folder, {"show", name}));

    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(file_bytes(name), file_bytes(kDefaultsFile));
    EXPECT_EQ(shown.status, 0) << shown.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The whole listing is compared, so it must hold this one name with its byte intact and no
    // second, converted or temporary file beside it.
    EXPECT_EQ(names, std::vector<std::string>{"caf\xE9.ini"});
}

TEST(OrnixcfgFiles, ShowEscapesControlCharactersInValues) {
    TempFolder folder;
    const auto file = folder.path() / "planted.ini";
    // Record 09 keeps a lone LF: printed as it is, it would plant a line of its own.
    write_bytes(file, "09=x\ncallsign=EVIL\tok\\\r\n");

    Outcome fields = run(ornixcfg(folder, {"show", "--fields", file.string()}));
    Outcome human = run(ornixcfg(folder, {"show", file.string()}));

    // The newline in front anchors the match to the start of a line. The line feed and the tab
    // inside the value become two visible characters each, and the backslash is doubled so that it
    // cannot be mistaken for the start of an escape.
    EXPECT_NE(fields.out.find("\nstatus_text=x\\ncallsign=EVIL\\tok\\\\\n"), std::string::npos)
        << fields.out;
    // No line may begin with the planted callsign, or a script reading the fields would take it
    // for the real one.
    EXPECT_EQ(fields.out.find("\ncallsign=EVIL"), std::string::npos) << fields.out;
    // The form for people escapes the control characters in the same way but leaves the backslash
    // single.
    EXPECT_NE(human.out.find(": x\\ncallsign=EVIL\\tok\\\n"), std::string::npos) << human.out;
}

TEST(OrnixcfgFiles, AReadLeavesABackupOfWhatItRead) {
    Simulator tracker;
    ASSERT_TRUE(tracker.device().starts_with("/dev/")) << tracker.device();
    TempFolder folder;
    const auto file = folder.path() / "read.ini";
    // Someone else's file in the folder, with a name close to the backups' own.
    const auto foreign = folder.path() / "backups" / "20240101T000000.000Z-99999999999.ini";
    // The folder for backups does not exist before the first read, so the test has to make it in
    // order to place its own file there.
    fs::create_directories(foreign.parent_path());
    write_bytes(foreign, "not ours");

    Outcome read = run(ornixcfg(folder, {"read", "--port", tracker.device(), "-o", file.string()}));

    ASSERT_EQ(read.status, 0) << read.err;
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(folder.path() / "backups")) {
        // Leaves out the file placed above, so that the count below covers what the read added.
        if (entry.path() != foreign) backups.push_back(entry.path());
    }
    // The read may neither delete nor overwrite a file in this folder that it did not make,
    // however similar the name.
    EXPECT_EQ(file_bytes(foreign), "not ours");
    // ASSERT, because the next line uses the first element and there would be none if no backup
    // had been made.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(file_bytes(backups[0]), file_bytes(file));
}

}  // namespace
