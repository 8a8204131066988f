/*
 * Saves, loads and backs up settings through a whole program whose file dialogs are answered by
 * script, then checks the dialog requests, the files on disk and the status line. A test puts
 * paths into the host's save_answers or open_answers before it clicks a button, and reads what the
 * dialog was asked for from save_requests or open_requests afterwards; a dialog without an answer
 * counts as cancelled. The backup tests call write_backup directly or let a tracker read trigger
 * it, and look in the "backups" folder below the fixture's folder. Both suites are the same
 * Scenario fixture under two names.
 */
#include "app/files/file_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/config_file.h"
#include "app/files/settings_compare.h"
#include "app/window/reactions.h"
#include "base/platform/text.h"
#include "support/scenario.h"

namespace ornix::test {
namespace {

namespace fs = std::filesystem;
using app::file_bytes;

// The error_code keeps a folder that does not exist from throwing; the result is then empty.
// Directory order is unspecified, so the paths are sorted to make them comparable. Subfolders are
// listed like files, but not entered.
std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

using FileDialogs = Scenario;

TEST_F(FileDialogs, SaveAsksForANameAndProposesItAgain) {
    auto& w = program.window;
    app::load_defaults(w);
    const fs::path configs = folder.path() / "configs";
    fs::create_directories(configs);
    const fs::path file = configs / "mine.ini";
    // Typed without its extension, then chosen again with it.
    host.save_answers = {configs / "mine", file};

    w.save_file_button.click();
    // The answer was "mine" without an extension, yet the status line must name mine.ini, the file
    // really written.
    EXPECT_EQ(w.status_line.caption(), u"Saved to " + app::path_text(file));
    w.save_file_button.click();

    ASSERT_EQ(host.save_requests.size(), 2u);
    const auto& first = host.save_requests[0];
    EXPECT_EQ(first.title, u"Save");
    EXPECT_EQ(first.filter, u"setup file(*.ini)|*.ini");
    // Nothing chosen yet: the host's choice, the user's documents, not the settings folder.
    EXPECT_EQ(first.initial_folder, fs::path());
    EXPECT_EQ(first.initial_name, u"");
    EXPECT_TRUE(first.overwrite_prompt);
    EXPECT_EQ(first.default_suffix, u"ini");
    // The second dialog proposes the full path of the first save, with the extension that was
    // added to it, and opens in that file's folder.
    EXPECT_EQ(host.save_requests[1].initial_name, app::path_text(file));
    EXPECT_EQ(host.save_requests[1].initial_folder, configs);
    // One entry only: the first save left no "mine" without extension beside it, and the second
    // wrote over the same file.
    EXPECT_EQ(files_in(configs), std::vector<fs::path>{file});
    // Two functions share this name: test::file_bytes reads a file from disk, while the
    // unqualified one is app::file_bytes, which gives the file form of the window's settings.
    EXPECT_EQ(test::file_bytes(file), file_bytes(w));
    EXPECT_EQ(w.status_line.caption(), u"Saved to " + app::path_text(file));
    // Load opens where the last file went.
    w.load_file_button.click();  // cancelled
    // A cancelled dialog still leaves its request behind, so the proposed folder can be checked
    // without loading anything.
    EXPECT_EQ(host.open_requests.back().initial_folder, configs);
}

// The title's mark of an editor holding edits follows saves: a save takes it away, a save that
// its checks refuse leaves it.
TEST_F(FileDialogs, ASaveMarksTheEditorClean) {
    struct Case {
        const char* name;
        const char16_t* frequency;
        bool saved;
    };
    const Case cases[] = {{"saved", u"144.6400", true}, {"refused", u"144.64", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own Program on the shared host and folder, so the clean mark set by
        // the first cannot reach the second.
        app::Program p{host, folder.path()};
        app::load_defaults(p.window);
        p.window.frequency.set_text(c.frequency);
        // Without an edit to begin with, finding the editor unmodified after the save would prove
        // nothing.
        ASSERT_TRUE(app::editor_modified(p));
        int marked_clean = 0;
        // Connected after the defaults are loaded, so that only what the save signals is counted.
        p.on_marked_clean.connect([&] { ++marked_clean; });
        host.save_answers = {folder.path() / "mine.ini"};

        p.window.save_file_button.click();

        EXPECT_EQ(app::editor_modified(p), !c.saved);
        // A save signals exactly once, a refused one not at all.
        EXPECT_EQ(marked_clean, c.saved ? 1 : 0);
    }
}

TEST_F(FileDialogs, LoadSaysWhatWasLoaded) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string status;  // after the path
    };
    const Case cases[] = {
        {"clean", "[PELTA]\r\n\r\n16=439.1250\r\n<end>\r\n", u""},
        {"a line not applied", "[PELTA]\r\n\r\n01=AB1\r\n16=439.1250\r\n",
         u"\r\nSome settings of mine.ini could not be applied, the first in line 3"},
    };
    const fs::path file = folder.path() / "mine.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(file, c.bytes);
        host.open_answers = {file};
        program.window.load_file_button.click();
        // Expected in both cases: the frequency stands behind the line that fails, so the load
        // must go on past it.
        EXPECT_EQ(program.window.frequency.text(), u"439.1250");
        EXPECT_EQ(program.window.status_line.caption(),
                  u"Loaded " + app::path_text(file) + c.status);
    }
}

TEST_F(FileDialogs, CancelledDialogsChangeNothing) {
    auto& w = program.window;
    app::load_defaults(w);
    const auto before = settings_of(w);

    w.save_file_button.click();  // no answer scripted: cancelled
    w.load_file_button.click();

    // files_in lists folders as well, so an empty result means that not even a subfolder was made.
    EXPECT_EQ(files_in(folder.path()), std::vector<fs::path>{});
    EXPECT_EQ(w.monitor.text(), u"Text16");
    EXPECT_EQ(settings_of(w), before);
    // Still the message of load_defaults: a cancelled dialog writes nothing to the status line.
    EXPECT_EQ(w.status_line.caption(), u"Default Load Successed");
}

TEST_F(FileDialogs, BothLoadButtonsLoadTheWholeFile) {
    const fs::path file = folder.path() / "mine.ini";
    write_bytes(file, "[PELTA]\r\n\r\n16=439.1250\r\n29=AB1CDE-7\r\n<end>\r\n\r\n");
    for (const char* button : {"load_file_button", "gprs_load_file_button"}) {
        app::Program p{host, folder.path()};
        // A name left from earlier is planted here; otherwise the empty proposal checked below
        // would not show that the button clears it.
        p.window.dialog_file_name = u"last.ini";
        host.open_answers = {file};

        p.window.get<base::Button>(button).click();

        // back() on an empty list is undefined, so the test stops here if no dialog was opened.
        ASSERT_FALSE(host.open_requests.empty());
        const auto& request = host.open_requests.back();
        EXPECT_EQ(request.title, u"请选择要打开的文件");
        EXPECT_EQ(request.filter, u"ini文件(*.ini)|*.ini");
        EXPECT_EQ(request.initial_folder, fs::path());
        EXPECT_EQ(request.initial_name, u"");  // the name is cleared first
        // The file holds one radio setting and one GPRS setting, and both must arrive whichever
        // button was used. Record 29 is split at its dash: "AB1CDE-7" becomes the callsign AB1CDE
        // and the SSID 7.
        EXPECT_EQ(p.window.frequency.text(), u"439.1250");
        EXPECT_EQ(p.window.gprs_callsign.text(), u"AB1CDE");
        EXPECT_EQ(p.window.gprs_ssid.text(), u"7");
        EXPECT_EQ(p.window.dialog_file_name, app::path_text(file));
    }
}

using Backups = Scenario;

TEST_F(Backups, EditsAreToldByTheFileFormWhateverElseChanged) {
    auto& w = program.window;
    const std::u16string callsign = w.callsign.text();
    // Neither the port box (set by the fixture) nor the status line is in the file.
    w.show_status(u"hint");
    EXPECT_FALSE(app::editor_modified(program));

    w.callsign.set_text(u"DZ1ABC");
    EXPECT_TRUE(app::editor_modified(program));
    w.callsign.set_text(callsign);
    EXPECT_FALSE(app::editor_modified(program));  // changed back: nothing to keep

    w.callsign.set_text(u"DZ1ABC");
    // From here on edits are measured against DZ1ABC, no longer against the callsign the window
    // started with.
    app::mark_editor_clean(program);
    EXPECT_FALSE(app::editor_modified(program));
    w.callsign.set_text(u"DZ2XYZ");
    EXPECT_TRUE(app::editor_modified(program));
}

TEST_F(Backups, AreWrittenWithoutTheSaveChecksAndLeaveTheStatusLine) {
    auto& w = program.window;
    app::load_defaults(w);
    w.frequency.set_text(u"144.64");  // a save would stop here
    w.show_status(u"Read successfully");

    auto backup = app::write_backup(program);

    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->parent_path(), folder.path() / "backups");
    // A backup holds the same bytes as the file form of the window, even with a frequency that a
    // save refuses.
    EXPECT_EQ(test::file_bytes(*backup), file_bytes(w));
    EXPECT_EQ(w.status_line.caption(), u"Read successfully");
}

TEST_F(Backups, OnlyTheNewestAreKept) {
    const fs::path backups = folder.path() / "backups";
    fs::create_directories(backups);
    // 100 older backups from the same millisecond and one file of the user's.
    write_bytes(backups / "20000101T000000.000Z.ini", "oldest");
    // These are numbered 1 to 99; with the unnumbered file above that makes 100.
    for (int n = 1; n < 100; ++n) {
        write_bytes(backups / ("20000101T000000.000Z-" + std::to_string(n) + ".ini"), "old");
    }
    write_bytes(backups / "keep me.ini", "mine");
    app::load_defaults(program.window);

    auto newest = app::write_backup(program);

    ASSERT_TRUE(newest);
    auto left = files_in(backups);
    // The new backup is the 101st, so one has to go and 100 stay; the user's file comes on top and
    // is not counted. The name without a number is older than "-1", which is why it is the one
    // removed.
    EXPECT_EQ(left.size(), app::kBackupsKept + 1);
    EXPECT_FALSE(fs::exists(backups / "20000101T000000.000Z.ini"));
    EXPECT_TRUE(fs::exists(backups / "20000101T000000.000Z-1.ini"));
    EXPECT_TRUE(fs::exists(backups / "keep me.ini"));
    EXPECT_TRUE(fs::exists(*newest));
}

TEST_F(Backups, NamesNotTheProgramsOwnAreLeftAlone) {
    const fs::path backups = folder.path() / "backups";
    fs::create_directories(backups);
    // Numbers too large for an int, a leading zero, stray words: none of them is ours.
    const char* foreign[] = {"20240101T000000.000Z-99999999999.ini", "20240101T000000.000Z-01.ini",
                             "20240101T000000.000Z.ini.bak", "x20240101T000000.000Z.ini"};
    for (const char* name : foreign) write_bytes(backups / name, "mine");
    app::load_defaults(program.window);

    auto newest = app::write_backup(program);

    ASSERT_TRUE(newest);
    // The four foreign files and the new backup: nothing was removed or overwritten.
    EXPECT_EQ(files_in(backups).size(), std::size(foreign) + 1);
}

// Within one time stamp the higher number is newer and no number is the oldest. As text "-9" would
// sort above "-10"; compared as numbers 10 comes first. "keep me.ini" and the "-01" name, with its
// leading zero, are not listed at all.
TEST_F(Backups, AreListedNewestFirstByTheirNamesNumbersCountingAsNumbers) {
    const fs::path backups = folder.path() / "backups";
    fs::create_directories(backups);
    for (const char* name :
         {"20240101T000000.000Z-10.ini", "20240101T000000.000Z.ini", "20240101T000000.000Z-9.ini",
          "20230101T000000.000Z-2.ini", "keep me.ini", "20240101T000000.000Z-01.ini"}) {
        write_bytes(backups / name, "x");
    }
    // Its date is later than all the others, so it would head the list if folders were taken for
    // backups.
    fs::create_directory(backups / "20250101T000000.000Z.ini");  // a folder is no backup

    EXPECT_EQ(app::list_backups(program),
              (std::vector<fs::path>{
                  backups / "20240101T000000.000Z-10.ini", backups / "20240101T000000.000Z-9.ini",
                  backups / "20240101T000000.000Z.ini", backups / "20230101T000000.000Z-2.ini"}));
}

// The folder is already full of names from the year 2999, so by name the new backup is the oldest
// and would be the first to go. It must survive, and the lowest of the planted names, "-1", goes
// in its place.
TEST_F(Backups, TheNewestIsKeptEvenBehindBackupsFromTheFuture) {
    const fs::path backups = folder.path() / "backups";
    fs::create_directories(backups);
    for (std::size_t n = 0; n < app::kBackupsKept; ++n) {
        write_bytes(backups / ("29990101T000000.000Z-" + std::to_string(n + 1) + ".ini"), "future");
    }
    app::load_defaults(program.window);

    auto newest = app::write_backup(program);

    ASSERT_TRUE(newest);
    EXPECT_TRUE(fs::exists(*newest));
    EXPECT_EQ(files_in(backups).size(), app::kBackupsKept);
    EXPECT_FALSE(fs::exists(backups / "29990101T000000.000Z-1.ini"));
}

TEST_F(Backups, ReadsInTheSameMillisecondGetNamesOfTheirOwn) {
    app::load_defaults(program.window);
    std::vector<fs::path> made;
    for (int n = 0; n < 20; ++n) {
        auto backup = app::write_backup(program);
        ASSERT_TRUE(backup);
        made.push_back(*backup);
    }
    // std::unique only finds equal neighbours, so the names have to be sorted first.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
    // As many files as calls: no backup was written over another.
    EXPECT_EQ(files_in(folder.path() / "backups").size(), made.size());
}

TEST_F(Backups, ABackupThatCannotBeWrittenIsAWarningAfterTheRead) {
    // A plain file under the folder's name keeps the folder from being created, so the backup must
    // fail while the read itself works.
    write_bytes(folder.path() / "backups", "a file where the folder should be");
    connect();
    program.window.read_button.click();

    EXPECT_TRUE(program.window.write_button.enabled());
    const std::u16string status = program.window.status_line.caption();
    // Only the start is compared: the success message must stay first, with the warning on the
    // line after it.
    EXPECT_TRUE(status.starts_with(u"Read successfully\r\nNo backup of this read in "))
        << base::to_utf8(status);
}

TEST_F(Backups, ATrackerReadLeavesABackupThatLoadsBackTheSameSettings) {
    sim::TrackerOptions options;
    // Not the factory settings: a short virtual position, the GPRS login, unusual numbers.
    for (auto& record : options.records) {
        if (record.starts_with("15=")) record = "15=1!4903.50N/07201.75W-";
        if (record.starts_with("14=")) record = "14=1#}";
        if (record.starts_with("29=")) record = "29=AB1CDE-12";
        if (record.starts_with("28=")) record = "28=0101811051301902";
    }
    connect(options);
    read_tracker();
    const Settings read = settings_of(program.window);
    // These make sure that the unusual values reached the window. If they had not, the comparisons
    // below might only be matching one set of defaults with another.
    ASSERT_EQ(program.window.virtual_gps_report.text(), u"!4903.50N/07201.75W-");
    ASSERT_EQ(program.window.longitude_offset.text(), u"-45");
    ASSERT_EQ(program.window.backlight.text(), u"90");
    ASSERT_EQ(program.window.distance_unit.text(), u"mi");
    ASSERT_EQ(program.window.gprs_ssid.text(), u"12");

    auto backups = files_in(folder.path() / "backups");
    // One read leaves exactly one backup; the check also guards the access to backups[0] below.
    ASSERT_EQ(backups.size(), 1u);
    app::MainWindow from_backup;
    EXPECT_EQ(app::load_from_path(from_backup, backups[0]), app::LoadOutcome::clean);
    EXPECT_EQ(differences(settings_of(from_backup), read), std::vector<std::string>{});

    // And the same through Save to file and a fresh window.
    const fs::path saved = folder.path() / "saved.ini";
    // Unlike a backup, a save runs its checks first, so the settings read from the tracker must
    // also pass those.
    ASSERT_TRUE(app::save_to_path(program.window, saved));
    app::MainWindow loaded;
    EXPECT_EQ(app::load_from_path(loaded, saved), app::LoadOutcome::clean);
    EXPECT_EQ(differences(settings_of(loaded), read), std::vector<std::string>{});
    // Both ways of writing the same settings must give identical files, not just files that load
    // alike.
    EXPECT_EQ(test::file_bytes(saved), test::file_bytes(backups[0]));
}

}  // namespace
}  // namespace ornix::test
