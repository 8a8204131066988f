// ornixcfg defaults, show and diff, and the backup a read leaves, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/ornixcfg_run.h"
#include "link/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ornix::test::file_bytes;
using ornix::test::ornixcfg;
using ornix::test::Outcome;
using ornix::test::run;
using ornix::test::Simulator;
using ornix::test::TempFolder;
using ornix::test::write_bytes;

// Not found from __FILE__: a compiler cache may make that path relative to the build.
const fs::path kDefaultsFile = fs::path(ORNIX_TEST_DATA) / "files" / "defaults.ini";

// Counts newline characters, so text after the last newline is not counted as a line.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(OrnixcfgFiles, DefaultsGoToStdoutOrAFile) {
    TempFolder folder;
    const auto file = folder.path() / "d.ini";

    Outcome to_stdout = run(ornixcfg(folder, {"defaults"}));
    Outcome to_file = run(ornixcfg(folder, {"defaults", "-o", file.string()}));

    EXPECT_EQ(to_stdout.status, 0);
    // The bytes are compared whole and the status text is expected on stderr alone, so redirecting
    // stdout gives the same file as -o.
    EXPECT_EQ(to_stdout.out, file_bytes(kDefaultsFile));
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
    // A setting missing from only one of the two forms would make the counts differ.
    EXPECT_EQ(lines(human.out), lines(fields.out));
    // Each expected text ends in its newline, so "Squelch: 1" cannot match a longer value and the
    // GPRS callsign has to be empty.
    for (const char* line : {"Callsign: NOCALL\n", "MIC-E: ticked\n", "Decode Output: KISS Out\n",
                             "Squelch: 1\n", "GPRS callsign: \n"}) {
        EXPECT_NE(human.out.find(line), std::string::npos) << line << human.out;
    }
    // The same settings under their control names, such as Text1 for the callsign, Check1 for
    // MIC-E and Slider3 for the squelch.
    for (const char* line : {"Text1=NOCALL\n", "Check1=1\n", "Option2=0\n", "Slider3=1\n",
                             "Option1=0\n", "Text27=\n"}) {
        EXPECT_NE(fields.out.find(line), std::string::npos) << line << fields.out;
    }
}

TEST(OrnixcfgFiles, ShowOfAFileWithOddValuesPrintsItAndFails) {
    TempFolder folder;
    const auto file = folder.path() / "odd.ini";
    // Record 01 is too short to hold the SSID character that follows a six-place callsign, so that
    // step fails. The callsign before it and record 16 after it are still applied, which is why
    // exit status 1 goes with printed settings here.
    write_bytes(file, "01=AB1\r\n16=439.1250\r\n");

    Outcome shown = run(ornixcfg(folder, {"show", "--fields", file.string()}));

    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.out.find("Text1=AB1\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Text3=439.1250\n"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.err, "Some settings of odd.ini could not be applied, the first in line 1\n");
}

TEST(OrnixcfgFiles, DiffNamesTheSettingsThatDiffer) {
    TempFolder folder;
    std::string changed = file_bytes(kDefaultsFile);
    // Both replacements keep the length of their record. The callsign is padded to six places, and
    // the next character minus '0' is the SSID: '<' is 60 and '0' is 48, which gives 12. If the
    // defaults no longer held the searched text, find would return npos and replace would throw.
    changed.replace(changed.find("01=NOCALL9"), 10, "01=AB1   <");
    changed.replace(changed.find("23=1"), 4, "23=0");
    const auto other = folder.path() / "other.ini";
    write_bytes(other, changed);
    const std::string defaults = kDefaultsFile.string();

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Status 0 stands for no difference, 1 for a difference and 2 for a file that is missing.
    // Record 01 carries callsign and SSID together, so two edited records give three lines.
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

TEST(OrnixcfgFiles, AReadLeavesABackupOfWhatItRead) {
    Simulator tracker;
    ASSERT_TRUE(tracker.device().starts_with("/dev/")) << tracker.device();
    TempFolder folder;
    const auto file = folder.path() / "read.ini";

    Outcome read = run(ornixcfg(folder, {"read", "--port", tracker.device(), "-o", file.string()}));

    ASSERT_EQ(read.status, 0) << read.err;
    std::vector<fs::path> backups;
    // The iterator throws when there is no backups folder, so a read that leaves no backup fails
    // here too.
    for (const auto& entry : fs::directory_iterator(folder.path() / "backups")) {
        backups.push_back(entry.path());
    }
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(file_bytes(backups[0]), file_bytes(file));
}

}  // namespace
