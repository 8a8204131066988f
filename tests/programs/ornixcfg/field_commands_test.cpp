// ornixcfg end to end on fields: overrides through the input rules, JSON out and in, verify
// after write, finding the tracker's port, and several trackers written side by side.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "programs/ornixcfg/ornixcfg_run.h"
#include "sim/pty_tracker.h"
#include "support/temp_folder.h"

namespace {

using ornix::sim::PtyTracker;
using ornix::sim::TrackerOptions;
using ornix::sim::VirtualTracker;
using ornix::test::file_bytes;
using ornix::test::ornixcfg;
using ornix::test::Outcome;
using ornix::test::run;
using ornix::test::Simulator;
using ornix::test::TempFolder;
using ornix::test::write_bytes;

// The field names of `show --fields`.
const std::string kCallsign = "callsign";
const std::string kSsid = "ssid";
const std::string kRxVolume = "rx_volume";
const std::string kDelay = "delay_time";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The factory settings as a configuration file in folder.
std::string defaults_file(const TempFolder& folder) {
    const auto file = (folder.path() / "base.ini").string();
    EXPECT_EQ(run(ornixcfg(folder, {"defaults", "-o", file})).status, 0);
    return file;
}

TEST(FieldCommands, FieldsListsEachFieldWithWhatItAcceptsAndItsDefault) {
    TempFolder folder;
    Outcome listed = run(ornixcfg(folder, {"fields"}));
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(has(listed.out, kCallsign + "\ttext of at most 6 characters")) << listed.out;
    EXPECT_TRUE(has(listed.out, kRxVolume + "\t")) << listed.out;
    // Every field `show --fields` prints is listed, in the same order.
    const auto base = defaults_file(folder);
    Outcome shown = run(ornixcfg(folder, {"show", "--fields", base}));
    std::string names_shown, names_listed;
    for (std::size_t at = 0; at < shown.out.size(); at = shown.out.find('\n', at) + 1) {
        names_shown += shown.out.substr(at, shown.out.find('=', at) - at) + ' ';
    }
    for (std::size_t at = 0; at < listed.out.size(); at = listed.out.find('\n', at) + 1) {
        names_listed += listed.out.substr(at, listed.out.find('\t', at) - at) + ' ';
    }
    EXPECT_EQ(names_listed, names_shown);
}

TEST(FieldCommands, EditTakesValuesAsTypingWouldAndRefusesTheRest) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    const auto out = (folder.path() / "out.ini").string();
    Outcome edited = run(ornixcfg(
        folder, {"edit", base, "--set", kCallsign + "=dz1abc", "--set", kSsid + "=7", "-o", out}));
    ASSERT_EQ(edited.status, 0) << edited.err;
    Outcome shown = run(ornixcfg(folder, {"show", "--fields", out}));
    EXPECT_TRUE(has(shown.out, kCallsign + "=DZ1ABC\n")) << shown.out;
    EXPECT_TRUE(has(shown.out, kSsid + "=7\n")) << shown.out;

    const std::vector<std::string> refused = {
        kCallsign + "=N0CALLTOOLONG",  // over the length limit
        kDelay + "=12a4",              // a character the key filter drops
        kSsid + "=99",                 // outside 0 to 15
        kRxVolume + "=99",             // outside the slider's range
        kRxVolume + "=loud",
        "nosuchfield=1",
        "no-equals-sign",
    };
    for (const auto& assignment : refused) {
        const auto target = folder.path() / "refused.ini";
        Outcome r =
            run(ornixcfg(folder, {"edit", base, "--set", assignment, "-o", target.string()}));
        EXPECT_EQ(r.status, 2) << assignment;
        const std::string field = assignment.substr(0, assignment.find('='));
        EXPECT_TRUE(has(r.err, field)) << assignment << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(target)) << assignment;
    }
}

TEST(FieldCommands, JsonRoundTripGivesTheSameBytes) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    const auto changed = (folder.path() / "changed.ini").string();
    ASSERT_EQ(run(ornixcfg(folder, {"edit", base, "--set", kCallsign + "=N0CALL", "--set",
                                    kSsid + "=12", "--set", kRxVolume + "=3", "-o", changed}))
                  .status,
              0);
    for (const auto& file : {base, changed}) {
        Outcome json = run(ornixcfg(folder, {"show", "--json", file}));
        ASSERT_EQ(json.status, 0) << json.err;
        ASSERT_TRUE(json.out.starts_with("{")) << json.out;
        const auto json_file = folder.path() / "fields.json";
        write_bytes(json_file, json.out);
        const auto back = (folder.path() / "back.ini").string();
        Outcome imported = run(ornixcfg(folder, {"import", json_file.string(), "-o", back}));
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(file_bytes(back), file_bytes(file)) << file;
    }
    // A value the rules refuse is a usage error.
    const auto bad = folder.path() / "bad.json";
    write_bytes(bad, "{\"" + kRxVolume + "\": \"99\"}");
    EXPECT_EQ(run(ornixcfg(folder, {"import", bad.string()})).status, 2);
}

TEST(FieldCommands, WriteSendsAnAcceptedOverrideAndNothingForARefusedOne) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    PtyTracker tracker;
    Outcome refused = run(
        ornixcfg(folder, {"write", "--port", tracker.device(), base, "--set", kRxVolume + "=99"}));
    EXPECT_EQ(refused.status, 2) << refused.err;
    tracker.inspect([](const VirtualTracker& t) { EXPECT_EQ(t.setup_requests(), 0); });

    Outcome written = run(ornixcfg(
        folder, {"write", "--port", tracker.device(), base, "--set", kCallsign + "=dz1abc"}));
    ASSERT_EQ(written.status, 0) << written.err;
    tracker.inspect([](const VirtualTracker& t) {
        ASSERT_TRUE(t.record("01"));
        EXPECT_TRUE(t.record("01")->starts_with("01=DZ1ABC")) << *t.record("01");
    });
}

TEST(FieldCommands, VerifyNamesTheFieldATrackerStoredDifferently) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    {
        PtyTracker faithful;
        Outcome ok =
            run(ornixcfg(folder, {"write", "--verify", "--port", faithful.device(), base}));
        EXPECT_EQ(ok.status, 0) << ok.err;
        EXPECT_EQ(ok.out, "");
    }
    TrackerOptions options;
    options.stored_instead = {{"09", "09=ORNIY"}};
    PtyTracker odd(options);
    Outcome bad = run(ornixcfg(folder, {"write", "--verify", "--port", odd.device(), base}));
    EXPECT_EQ(bad.status, 1) << bad.err;
    EXPECT_TRUE(has(bad.out, "read back \"ORNIY\"")) << bad.out;
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
}

// The listing that detect reads in place of the system's, changed while it waits.
TEST(FieldCommands, DetectReportsThePortThatAppears) {
    TempFolder folder;
    const auto listing = folder.path() / "ports";
    write_bytes(listing, "/dev/ttyS0\n");
    setenv("ORNIX_PORT_LISTING", listing.c_str(), 1);
    int out_fd = -1, err_fd = -1;
    pid_t pid = ornix::test::spawn(ornixcfg(folder, {"detect", "--wait", "10"}), out_fd, err_fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    write_bytes(listing, "/dev/ttyS0\n/dev/ttyUSB3\n");
    int status = 0;
    waitpid(pid, &status, 0);
    char buffer[256] = {};
    const auto n = read(out_fd, buffer, sizeof buffer - 1);
    close(out_fd);
    close(err_fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "/dev/ttyUSB3\n");

    // Nothing new within the wait: exit 1.
    Outcome none = run(ornixcfg(folder, {"detect", "--wait", "0.3"}));
    unsetenv("ORNIX_PORT_LISTING");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
}

// With --prefix-port each line on standard error names its tracker's port.
TEST(FieldCommands, TwoTrackersAreWrittenSideBySide) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    Simulator first, second;
    const std::pair<std::string, std::string> trackers[] = {{first.device(), "DZ1AAA"},
                                                            {second.device(), "DZ1BBB"}};
    Outcome outcomes[2];
    std::vector<std::thread> writes;
    for (int i = 0; i < 2; ++i) {
        writes.emplace_back([&, i] {
            outcomes[i] = run(
                ornixcfg(folder, {"write", "--verify", "--prefix-port", "--port", trackers[i].first,
                                  base, "--set", kCallsign + "=" + trackers[i].second}));
        });
    }
    for (auto& write : writes) write.join();
    for (int i = 0; i < 2; ++i) {
        const auto& [device, callsign] = trackers[i];
        const Outcome& written = outcomes[i];
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_TRUE(has(written.err, device + ": Write successful !\n")) << written.err;
        for (std::size_t at = 0; at < written.err.size(); at = written.err.find('\n', at) + 1) {
            EXPECT_EQ(written.err.compare(at, device.size() + 2, device + ": "), 0)
                << written.err.substr(at, written.err.find('\n', at) - at);
        }
        Outcome read = run(ornixcfg(folder, {"read", "--json", "--port", device}));
        EXPECT_TRUE(has(read.out, "\"" + kCallsign + "\": \"" + callsign + "\"")) << read.out;
    }
}

}  // namespace
