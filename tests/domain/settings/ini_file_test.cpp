/*
 * Checks reading and writing of INI files byte by byte: how names are matched, how a write changes
 * the file around it, and what is refused. Most tests put raw bytes in a file, call the reader or
 * writer, and compare the file's bytes afterwards, so line ends and code page bytes count. Reading
 * reports no errors, since a missing file, section or key gives an empty text. Writing returns
 * false when something could not be stored, and the tests then look for changed contents and
 * leftover files.
 */
#include "domain/settings/ini_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/platform/text.h"
#include "support/temp_folder.h"

namespace ornix::domain {
namespace {

using test::file_bytes;
using test::write_bytes;

// Each test gets its own folder. folder_ must be declared before file_, whose path is built from
// it; the file itself does not exist until a test writes it.
class IniFileTest : public ::testing::Test {
  protected:
    test::TempFolder folder_;
    std::filesystem::path file_ = folder_.path() / "settings.ini";
};

TEST_F(IniFileTest, ReadsNamesWithoutCaseAndSpacesAndEitherLineEnd) {
    write_bytes(file_,
                "orphan=before any section\n"
                "[Port]\r\n"
                "par5=COM3\r\n"
                "  Speed = 9600  \n"
                "empty=\n"
                "no equals sign\n"
                "equation=a=b\n"
                "[PORT]\n"
                "late=second section of the same name\n"
                "[Caf\xE9]\n"
                "K\xC9Y=\x80\n"
                "[ Other ]\n"
                "tail=no line end");
    struct Case {
        std::u16string section, key, value;
    };
    // The first "=" splits a line, so "equation" reads "a=b". Of two sections with one name only
    // the first is searched, which leaves "late" empty.
    const std::vector<Case> cases = {
        {u"Port", u"par5", u"COM3"},
        {u"port", u"PAR5", u"COM3"},
        {u"Port", u"speed", u"9600"},
        {u"Port", u"empty", u""},
        {u"Port", u"equation", u"a=b"},
        {u"Port", u"orphan", u""},
        {u"Port", u"no equals sign", u""},
        {u"Port", u"late", u""},
        {u"CAF\u00C9", u"k\u00E9y", u"\u20AC"},
        {u"Other", u"tail", u"no line end"},
        {u"Missing", u"par5", u""},
        {u"Port", u"missing", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_ini_value(file_, c.section, c.key), c.value)
            << base::to_utf8(c.section) << " / " << base::to_utf8(c.key);
    }
    EXPECT_EQ(read_ini_value(folder_.path() / "absent.ini", u"Port", u"par5"), u"");
}

TEST_F(IniFileTest, WritesInPlaceAndAppendsNewKeysToTheirSection) {
    // Bare LF ends and a last line without an end go in; the first write already has to bring the
    // whole file to CRLF.
    write_bytes(file_,
                "; settings\n"
                "[Port]\n"
                "PAR5=COM1\n"
                "speed=4800\n"
                "\n"
                "[Other]\n"
                "x=1");
    // The value is replaced but the key keeps its stored spelling, PAR5.
    EXPECT_TRUE(write_ini_value(file_, u"port", u"par5", u"COM3"));
    // A new key goes after the last key of its section, before the blank line that separates it
    // from the next one.
    EXPECT_TRUE(write_ini_value(file_, u"Port", u"flow", u"0"));
    EXPECT_TRUE(write_ini_value(file_, u"Other", u"y", u"2"));
    EXPECT_TRUE(write_ini_value(file_, u" New ", u" k ", u"v"));
    // This key was appended with "0" above, so now it is changed where it stands and not added
    // twice.
    EXPECT_TRUE(write_ini_value(file_, u"Port", u"flow", u"2"));
    EXPECT_EQ(file_bytes(file_),
              "; settings\r\n"
              "[Port]\r\n"
              "PAR5=COM3\r\n"
              "speed=4800\r\n"
              "flow=2\r\n"
              "\r\n"
              "[Other]\r\n"
              "x=1\r\n"
              "y=2\r\n"
              "[New]\r\n"
              "k=v\r\n");
    // The temporary file went with the rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(IniFileTest, TextGoesThroughTheCodePage) {
    // Omega is not in the code page and is stored as "?", so reading cannot bring it back. The
    // other two characters survive as one byte each.
    ASSERT_TRUE(write_ini_value(file_, u"S", u"k", u"Caf\u00E9 \u20AC \u03A9"));
    EXPECT_EQ(file_bytes(file_), "[S]\r\nk=Caf\xE9 \x80 ?\r\n");
    EXPECT_EQ(read_ini_value(file_, u"S", u"k"), u"Caf\u00E9 \u20AC ?");
    // A name outside the code page finds the key it was stored under.
    ASSERT_TRUE(write_ini_value(file_, u"S", u"\u03A9", u"omega"));
    EXPECT_EQ(read_ini_value(file_, u"S", u"\u03A9"), u"omega");
}

TEST_F(IniFileTest, RefusesWhatWouldNotReadBackAsWritten) {
    const std::string before = "[Port]\r\npar5=COM3\r\nInBuff=2048\r\n";
    write_bytes(file_, before);
    struct Case {
        std::u16string section, key, value;
    };
    // Each row would change meaning when read again: a line break in the value would start a
    // second InBuff line, "a=b" would split at its first "=", "[x" would look like a section, and
    // "]" would close the header early.
    const std::vector<Case> cases = {
        {u"Port", u"par5", u"COM4\r\nInBuff=1"},
        {u"Port", u"par5", u"COM4\n"},
        {u"Port", u"a=b", u"1"},
        {u"Port", u"[x", u"1"},
        {u"Port", u"", u"1"},
        {u"Port", u"  ", u"1"},
        {u"Po]rt", u"par5", u"1"},
        {u"Po\rrt", u"par5", u"1"},
        {u"Port", u"pa\nr5", u"1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(write_ini_value(file_, c.section, c.key, c.value))
            << base::to_utf8(c.section) << " / " << base::to_utf8(c.key);
    }
    // The file is not reset between rows, so this one comparison covers all of them.
    EXPECT_EQ(file_bytes(file_), before);
}

TEST_F(IniFileTest, FailedWritesLeaveNothingBehind) {
    // The target is a folder: it can be neither read nor replaced.
    const auto taken = folder_.path() / "taken.ini";
    std::filesystem::create_directory(taken);
    EXPECT_FALSE(write_ini_value(taken, u"S", u"k", u"v"));
    EXPECT_EQ(read_ini_value(taken, u"S", u"k"), u"");
    EXPECT_TRUE(std::filesystem::is_empty(taken));

    // The writer does not create folders.
    EXPECT_FALSE(write_ini_value(folder_.path() / "missing" / "s.ini", u"S", u"k", u"v"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "missing"));
    // The one entry is the folder taken.ini, so neither failed write left a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(IniFileTest, ASetOfKeysIsOneReplaceAndNoneWhenTheFileHoldsItAlready) {
    write_bytes(file_, "[Port]\r\npar5=COM3\r\n[Other]\r\nx=1\r\n");
    // The refused entry stands in the middle, which shows that the entries after it are still
    // handled.
    const IniEntry entries[] = {{u"par5", u"COM4"}, {u"a=b", u"refused"}, {u"InBuff", u"2048"}};

    // The refused entry is left out and said so; the others are set as one at a time would.
    EXPECT_FALSE(write_ini_values(file_, u"port", entries));
    const std::string expected = "[Port]\r\npar5=COM4\r\nInBuff=2048\r\n[Other]\r\nx=1\r\n";
    EXPECT_EQ(file_bytes(file_), expected);

    // Setting what the file holds replaces nothing: a replaced file would be new.
    const IniEntry same[] = {{u"PAR5", u"COM4"}, {u"InBuff", u"2048"}};
    // A day back, so that a rewrite would show even where file times are coarse.
    const auto long_ago = std::filesystem::last_write_time(file_) - std::chrono::hours(24);
    std::filesystem::last_write_time(file_, long_ago);
    EXPECT_TRUE(write_ini_values(file_, u"Port", same));
    EXPECT_EQ(std::filesystem::last_write_time(file_), long_ago);
    EXPECT_EQ(file_bytes(file_), expected);

    // Nothing that can be stored makes no file, and leaves a file as it is, line ends and all.
    const IniEntry refused[] = {{u"", u"1"}};
    EXPECT_FALSE(write_ini_values(folder_.path() / "new.ini", u"S", refused));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "new.ini"));
    // LF and a missing last line end would both be changed by a real write, so equal bytes prove
    // that none took place.
    write_bytes(file_, "[Port]\npar5=COM3");
    EXPECT_FALSE(write_ini_values(file_, u"Port", refused));
    EXPECT_EQ(file_bytes(file_), "[Port]\npar5=COM3");
}

}  // namespace
}  // namespace ornix::domain
