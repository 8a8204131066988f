/*
 * Checks that replace_file either puts the new bytes in place or leaves the old file whole, that
 * read_regular_file refuses oversized and non-regular input, and that from_utf8 replaces
 * ill-formed bytes. Each file test works in its own TempFolder, and faults are injected through a
 * hook that FailingStep sets and clears. Both file functions return a value that tests true on
 * failure, hence EXPECT_FALSE for success. The tests with fifos, links, permissions and processes
 * are left out on Windows.
 */
#include "base/platform/files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/platform/text.h"
#include "support/temp_folder.h"

namespace ornix::base {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::TempFolder;
using test::write_bytes;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order, so they are sorted for comparison with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Makes one step of every replace fail, for the life of the object.
class FailingStep {
  public:
    FailingStep(ReplaceStep step, int error) {
        // The hook returns the error to raise at a step, or 0 to let the step go ahead. Both
        // values are captured by copy because the hook is called after the constructor has
        // returned.
        set_replace_fault_hook(
            [step, error](ReplaceStep at, const fs::path&) { return at == step ? error : 0; });
    }
    // Runs also when an ASSERT leaves the test early, so the fault cannot reach later tests.
    ~FailingStep() { set_replace_fault_hook({}); }
};

TEST(ReplaceFile, AFailedStepLeavesTheOldFileWholeAndNoTemporary) {
    struct Case {
        ReplaceStep step;
        int error;
        std::u16string reason;
    };
    const Case cases[] = {
        {ReplaceStep::create, EACCES, u"Permission denied"},
        {ReplaceStep::write, ENOSPC, u"No space left on device"},
        {ReplaceStep::rename, EIO, u"Input/output error"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / "mine.ini";
        write_bytes(file, "old");
        FailingStep failing(c.step, c.error);

        auto failure = replace_file(file, "new");

        ASSERT_TRUE(failure) << static_cast<int>(c.step);
        EXPECT_EQ(failure->step, c.step);
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_EQ(file_bytes(file), "old");
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"mine.ini"});
    }
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOne) {
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";

    EXPECT_FALSE(replace_file(file, "first"));
    EXPECT_FALSE(replace_file(file, "second"));

    EXPECT_EQ(file_bytes(file), "second");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"mine.ini"});
}

#ifndef _WIN32
TEST(ReplaceFile, KeepsThePermissionsOfTheOldFile) {
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";
    write_bytes(file, "old");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a match
    // afterwards shows that the mode was carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ASSERT_FALSE(replace_file(file, "new"));

    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceFile, FollowsLinksEvenToAFileNotYetThere) {
    TempFolder folder;
    fs::create_directory(folder.path() / "real");
    const fs::path link = folder.path() / "link.ini";
    fs::create_symlink("real/mine.ini", link);  // relative, and dangling until the first save

    ASSERT_FALSE(replace_file(link, "first"));
    ASSERT_FALSE(replace_file(link, "second"));

    // A rename onto the link's own path would have put a regular file there and left real/mine.ini
    // missing.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(file_bytes(folder.path() / "real" / "mine.ini"), "second");
}

TEST(ReplaceFile, NeverReplacesWhatIsNotARegularFile) {
    TempFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path dir = folder.path() / "dir";
    fs::create_directory(dir);

    for (const fs::path& target : {fifo, dir, fs::path("/dev/null")}) {
        auto failure = replace_file(target, "new");
        ASSERT_TRUE(failure) << target;
        EXPECT_EQ(failure->reason, kNotRegularFile);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The process id of a process that has ended.
int ended_process() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stdio buffers that the child has copied from the test
    // program and would otherwise run and flush a second time.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The wait has reaped the child. Without it the child would remain a zombie, whose id still
    // exists for the system.
    return child;
}

TEST(ReplaceFile, RemovesTemporariesOfKilledSavesOnly) {
    TempFolder folder;
    const std::string killed = ".ornix-save-" + std::to_string(ended_process()) + "-42.tmp";
    // The parent process stands for another program whose save is still going on, so its temporary
    // must survive, as must the x name, which carries no process id.
    const std::string running = ".ornix-save-" + std::to_string(::getppid()) + "-42.tmp";
    for (const auto& name : {killed, running, std::string(".ornix-save-x.tmp")}) {
        write_bytes(folder.path() / name, "left over");
    }

    ASSERT_FALSE(replace_file(folder.path() / "mine.ini", "new"));

    EXPECT_EQ(names_in(folder.path()),
              (std::vector<std::string>{".ornix-save-" + std::to_string(::getppid()) + "-42.tmp",
                                        ".ornix-save-x.tmp", "mine.ini"}));
}

TEST(ReadRegularFile, RefusesAtOnceWhatIsNotARegularFile) {
    TempFolder folder;
    const fs::path fifo = folder.path() / "fifo";  // nobody writes: a blocking open would hang
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    for (const fs::path& path : {fifo, folder.path(), fs::path("/dev/zero")}) {
        std::string bytes;
        EXPECT_EQ(read_regular_file(path, 100, bytes), FileError(kNotRegularFile)) << path;
    }
}
#endif

TEST(ReadRegularFile, ReadsUpToTheLimitAndRefusesMore) {
    TempFolder folder;
    const fs::path file = folder.path() / "mine.ini";
    write_bytes(file, std::string(100, 'x'));
    std::string bytes;

    // The limit is inclusive: 100 bytes pass at 100 and are refused at 99.
    EXPECT_FALSE(read_regular_file(file, 100, bytes));
    EXPECT_EQ(bytes.size(), 100u);
    EXPECT_EQ(read_regular_file(file, 99, bytes), FileError(u"larger than 99 bytes"));
    EXPECT_EQ(read_regular_file(folder.path() / "missing", 99, bytes),
              FileError(u"No such file or directory"));
}

TEST(Utf8, DecodesOnlyShortestFormsOfScalarValues) {
    struct Case {
        const char* bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // "/" in two bytes
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // "/" in three bytes
        {"\xF0\x82\x82\xAC", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // euro sign in four bytes
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a lone high surrogate
        {"\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},            // a lone low surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"a\xC3", u"a\uFFFD"},                              // cut short
        {"\x80x", u"\uFFFDx"},
        {"\xFFx", u"\uFFFDx"},
    };
    // In these rows each ill-formed byte becomes one U+FFFD and decoding goes on with the next, so
    // 80 78 gives U+FFFD and x. C0 AF would carry the bits of 2F, but 2F fits in one byte, so the
    // longer form is refused.
    for (const Case& c : cases) EXPECT_EQ(from_utf8(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace ornix::base
