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

// The match may start anywhere in text, so an expected part ends in a newline or comma where the
// end of the value matters: "ssid=7" alone would also be found in "ssid=75".
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The factory settings as a configuration file in folder.
std::string defaults_file(const TempFolder& folder) {
    const auto file = (folder.path() / "base.ini").string();
    // A check that fails here is EXPECT because ASSERT returns without a value, which does not
    // compile in a function that returns a string. The test then goes on with a path whose file
    // may be missing.
    EXPECT_EQ(run(ornixcfg(folder, {"defaults", "-o", file})).status, 0);
    return file;
}

TEST(FieldCommands, FieldsListsEachFieldWithWhatItAcceptsAndItsDefault) {
    TempFolder folder;
    Outcome listed = run(ornixcfg(folder, {"fields"}));
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Name, JSON type, what it takes, the factory default as JSON.
    for (const std::string& line : std::vector<std::string>{
             kCallsign + "\tstring\ttext of at most 6 characters",
             kSsid + "\tnumber\ta number from 0 to 15\tdefault 9\n",
             "longitude_offset\tnumber\ta number from -45 to 45\tdefault 0\n",
             kRxVolume + "\tnumber\ta number from 1 to 9\tdefault 8\n",
             "mic_e\tboolean\ttrue or false (or 1 or 0)\tdefault true\n",
             "decode_output\tstring\tone of: \"KISS Out\", \"Waypoint\", \"UI Out\" (or 0 to 2)",
             "transmit_mode\tstring\tone of: \"Manual\", ",
         }) {
        // Parts that end in a newline pin the whole rest of the line, the default included. The
        // others stop early, so what follows the length limit or the first choices is left open.
        EXPECT_TRUE(has(listed.out, line)) << line << "\n" << listed.out;
    }
    // Every field `show --fields` prints is listed, in the same order.
    const auto base = defaults_file(folder);
    // The names in this output are the reference for the order, so a field added to one listing
    // and not to the other makes the comparison below fail.
    Outcome shown = run(ornixcfg(folder, {"show", "--fields", base}));
    std::string names_shown, names_listed;
    // Each pass takes the name up to the separator and then moves to the character after the next
    // newline. With "callsign=NOCALL\nssid=9\n" the starts are 0 and 16, and the next one, 23, is
    // the size and ends the loop. That end is reached because the last line closes with a newline
    // too.
    for (std::size_t at = 0; at < shown.out.size(); at = shown.out.find('\n', at) + 1) {
        names_shown += shown.out.substr(at, shown.out.find('=', at) - at) + ' ';
    }
    for (std::size_t at = 0; at < listed.out.size(); at = listed.out.find('\n', at) + 1) {
        names_listed += listed.out.substr(at, listed.out.find('\t', at) - at) + ' ';
    }
    // Joining the names into one string lets a single comparison cover missing names, extra names
    // and a changed order.
    EXPECT_EQ(names_listed, names_shown);
}

TEST(FieldCommands, EditTakesValuesAsTypingWouldAndRefusesTheRest) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    const auto out = (folder.path() / "out.ini").string();
    // Values go in the way a person would give them and come out below in the raw form of show
    // --fields: the lower-case callsign becomes upper case, "UI Out" becomes 2, its place in a
    // list that starts at 0, false becomes 0, and "0.5W" becomes 1.
    Outcome edited = run(ornixcfg(folder, {"edit", base, "--set", kCallsign + "=dz1abc", "--set",
                                           kSsid + "=7", "--set", "decode_output=UI Out", "--set",
                                           "mic_e=false", "--set", "tx_power=0.5W", "-o", out}));
    ASSERT_EQ(edited.status, 0) << edited.err;
    Outcome shown = run(ornixcfg(folder, {"show", "--fields", out}));
    for (const char* line :
         {"callsign=DZ1ABC\n", "ssid=7\n", "decode_output=2\n", "mic_e=0\n", "tx_power=1\n"}) {
        EXPECT_TRUE(has(shown.out, line)) << line << shown.out;
    }

    struct Refusal {
        std::string assignment;
        std::string says;  // what the refusal names besides the field
    };
    // The last three entries fail before any value is judged: a misspelt name close to a real one
    // gets a suggestion, a name close to none gets a pointer to the list, and text without an
    // equals sign is told the expected form.
    const Refusal refused[] = {
        {kCallsign + "=N0CALLTOOLONG", "at most 6 characters"},  // over the length limit
        {kDelay + "=12a4", "0 to 9999"},                         // a key the filter drops
        {kSsid + "=99", "0 to 15"},                              // outside what a write takes
        {kRxVolume + "=99", "1 to 9"},                           // outside the slider's range
        {kRxVolume + "=loud", "1 to 9"},
        {"low_speed=0", "1 to 999"},                     // outside the range its help states
        {"frequency=439.1250", "136.0000 to 174.0000"},  // the same, a frequency
        {"path1_hops=12", "0 to 9"},                     // the record keeps one digit
        {"transmit_mode=Bogus", "\"Smart+Manual\""},     // the record would be left out
        {"distance_unit=miles", "\"mi\""},               // the file would say "km"
        {"mic_e=yes", "true or false"},
        {"decode_output=UI", "\"UI Out\""},
        {"gprs_callsign=AB-CD", "would not keep it"},  // read back, the dash splits it
        {"calsign=DZ1ABC", "did you mean 'callsign'?"},
        {"nosuchfield=1", "'ornixcfg fields' lists them"},
        {"no-equals-sign", "FIELD=VALUE"},
    };
    // All passes share one output name. That works because a refused edit leaves no file, so the
    // existence check below is not disturbed by an earlier pass.
    for (const auto& [assignment, says] : refused) {
        const auto target = folder.path() / "refused.ini";
        Outcome r =
            run(ornixcfg(folder, {"edit", base, "--set", assignment, "-o", target.string()}));
        EXPECT_EQ(r.status, 2) << assignment;
        // Without an equals sign find gives npos, and substr then returns the whole text. For
        // "no-equals-sign" the message must therefore contain the entire argument.
        const std::string field = assignment.substr(0, assignment.find('='));
        EXPECT_TRUE(has(r.err, field)) << assignment << ": " << r.err;
        EXPECT_TRUE(has(r.err, says)) << assignment << ": " << r.err;
        // A refusal has to come before the output is created: a file left here would hold settings
        // the command said it did not accept.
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
    // The first file proves the round trip for untouched defaults, the second for a text, a number
    // and a slider value that differ from them, so an import that merely wrote the defaults would
    // fail on it.
    for (const auto& file : {base, changed}) {
        Outcome json = run(ornixcfg(folder, {"show", "--json", file}));
        ASSERT_EQ(json.status, 0) << json.err;
        ASSERT_TRUE(json.out.starts_with("{")) << json.out;
        const auto json_file = folder.path() / "fields.json";
        write_bytes(json_file, json.out);
        const auto back = (folder.path() / "back.ini").string();
        Outcome imported = run(ornixcfg(folder, {"import", json_file.string(), "-o", back}));
        ASSERT_EQ(imported.status, 0) << imported.err;
        // Comparing bytes instead of settings also covers the order of the records, the padding
        // and the line ends.
        EXPECT_EQ(file_bytes(back), file_bytes(file)) << file;
    }
    // A value the rules refuse is a usage error.
    const auto bad = folder.path() / "bad.json";
    // Four different reasons to refuse: a number out of range in string form, a boolean where text
    // belongs, a choice that is not in the list, and a fraction where a whole number is needed.
    for (const char* json : {"{\"rx_volume\": \"99\"}", "{\"callsign\": true}",
                             "{\"transmit_mode\": \"Bogus\"}", "{\"ssid\": 9.5}"}) {
        write_bytes(bad, json);
        EXPECT_EQ(run(ornixcfg(folder, {"import", bad.string()})).status, 2) << json;
    }
}

TEST(FieldCommands, JsonIsTypedAndImportTakesTheStringFormToo) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    Outcome json = run(ornixcfg(folder, {"show", "--json", base}));
    ASSERT_EQ(json.status, 0) << json.err;
    // The comma after a value marks its end, so "time_slot_second": 1 cannot be satisfied by 12.
    // The frequency is a string, which keeps its trailing zeros, and an unset SSID is null instead
    // of an empty string.
    for (const char* pair :
         {"\"ssid\": 9,", "\"mic_e\": true,", "\"decode_output\": \"KISS Out\",",
          "\"delay_time\": 30,", "\"time_slot_second\": 1,", "\"frequency\": \"144.6400\",",
          "\"tx_power\": \"1W\",", "\"gprs_ssid\": null,", "\"digipeater\": false,"}) {
        EXPECT_TRUE(has(json.out, pair)) << pair << json.out;
    }
    // The same settings typed and as strings, as files of an earlier version hold them.
    const std::pair<const char*, const char*> forms[] = {
        {"typed",
         "{\"ssid\": 12, \"mic_e\": false, \"decode_output\": \"UI Out\", "
         "\"tx_power\": \"0.5W\", \"rx_volume\": 3, \"time_slot_second\": 7, "
         "\"gprs_ssid\": null}"},
        {"strings",
         "{\"ssid\": \"12\", \"mic_e\": \"0\", \"decode_output\": \"2\", "
         "\"tx_power\": \"1\", \"rx_volume\": \"3\", \"time_slot_second\": \"07\", "
         "\"gprs_ssid\": \"\"}"},
    };
    // Filled in the order of forms, so index 0 is the typed import and index 1 the one made of
    // strings.
    std::vector<std::string> made;
    for (const auto& [name, text] : forms) {
        const auto json_file = folder.path() / (std::string(name) + ".json");
        write_bytes(json_file, text);
        const auto out = (folder.path() / (std::string(name) + ".ini")).string();
        Outcome imported = run(ornixcfg(folder, {"import", json_file.string(), "-o", out}));
        ASSERT_EQ(imported.status, 0) << name << ": " << imported.err;
        made.push_back(file_bytes(out));
    }
    // Equal bytes mean that 7 and "07", false and "0", and null and "" each end up as the same
    // record.
    EXPECT_EQ(made[0], made[1]);
    // Since both imports are equal, comparing one of them with the defaults is enough. The six
    // lines expected also show that fields the JSON does not mention keep their defaults, and that
    // the null SSID changes nothing.
    Outcome diff = run(ornixcfg(folder, {"diff", base, (folder.path() / "typed.ini").string()}));
    EXPECT_EQ(diff.out,
              "SSID: 9 -> 12\nDecode Output: KISS Out -> UI Out\nMIC-E: ticked -> clear\n"
              "Rx volume: 8 -> 3\nTX power: 1W -> 0.5W\nTimeslot/m: 01 -> 07\n");
}

TEST(FieldCommands, WriteSendsAnAcceptedOverrideAndNothingForARefusedOne) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    PtyTracker tracker;
    Outcome refused = run(
        ornixcfg(folder, {"write", "--port", tracker.device(), base, "--set", kRxVolume + "=99"}));
    EXPECT_EQ(refused.status, 2) << refused.err;
    // Zero setup requests shows that the override was judged before the tracker was asked for
    // anything, not that a started write was broken off.
    tracker.inspect([](const VirtualTracker& t) { EXPECT_EQ(t.setup_requests(), 0); });

    Outcome written = run(ornixcfg(
        folder, {"write", "--port", tracker.device(), base, "--set", kCallsign + "=dz1abc"}));
    ASSERT_EQ(written.status, 0) << written.err;
    // The same tracker serves both writes, so what it holds now comes from the second one. The
    // ASSERT inside the callback leaves just the callback, and it has to come first because the
    // next line dereferences the record.
    tracker.inspect([](const VirtualTracker& t) {
        ASSERT_TRUE(t.record("01"));
        EXPECT_TRUE(t.record("01")->starts_with("01=DZ1ABC")) << *t.record("01");
    });
}

TEST(FieldCommands, VerifyNamesTheFieldATrackerStoredDifferently) {
    TempFolder folder;
    const auto base = defaults_file(folder);
    {
        // The inner scope ends this tracker before the one that stores something else is started.
        PtyTracker faithful;
        Outcome ok =
            run(ornixcfg(folder, {"write", "--verify", "--port", faithful.device(), base}));
        EXPECT_EQ(ok.status, 0) << ok.err;
        // Differences go to standard output and the verdict to standard error, so a matching
        // tracker leaves standard output empty.
        EXPECT_EQ(ok.out, "");
        // Virtual GPS is off in the defaults: its report never reaches the tracker.
        EXPECT_TRUE(has(ok.err,
                        "Verified: the tracker holds what was written\nNot sent to the "
                        "tracker in this configuration: virtual_gps_report\n"))
            << ok.err;
    }
    TrackerOptions options;
    // The tracker keeps this text for record 09 whatever the write sends, which stands in for a
    // device that changed a value.
    options.stored_instead = {{"09", "09=ORNIY"}};
    PtyTracker odd(options);
    Outcome bad = run(ornixcfg(folder, {"write", "--verify", "--port", odd.device(), base}));
    EXPECT_EQ(bad.status, 1) << bad.err;
    EXPECT_TRUE(has(bad.out, "read back \"ORNIY\"")) << bad.out;
    // One newline means one reported difference: the altered record must not make other fields
    // look wrong as well.
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
}

// The listing that detect reads in place of the system's, changed while it waits.
TEST(FieldCommands, DetectReportsThePortThatAppears) {
    TempFolder folder;
    const auto listing = folder.path() / "ports";
    write_bytes(listing, "/dev/ttyS0\n");
    // Set in the test's own environment before the child is started, because the child inherits it
    // from there.
    setenv("ORNIX_PORT_LISTING", listing.c_str(), 1);
    int out_fd = -1, err_fd = -1;
    // The command is started without waiting for it, unlike with run, because the listing has to
    // change while it is still looking.
    pid_t pid = ornix::test::spawn(ornixcfg(folder, {"detect", "--wait", "10"}), out_fd, err_fd);
    // The child needs time to take its first look. If the new listing were written before that,
    // ttyUSB3 would count as a port that was there from the start and would not be reported.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The old port stays in the listing, so printing the new one alone shows that the two listings
    // were compared.
    write_bytes(listing, "/dev/ttyS0\n/dev/ttyUSB3\n");
    int status = 0;
    waitpid(pid, &status, 0);
    char buffer[256] = {};
    const auto n = read(out_fd, buffer, sizeof buffer - 1);
    close(out_fd);
    close(err_fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A failed read returns -1, which must not become a huge length, so it is turned into an empty
    // string and the comparison fails cleanly.
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "/dev/ttyUSB3\n");

    // Nothing new within the wait: exit 1.
    Outcome none = run(ornixcfg(folder, {"detect", "--wait", "0.3"}));
    // Cleared before the last checks so that later tests in this process do not inherit the
    // listing. The checks above are EXPECT and do not return early, so this line is reached even
    // when one of them fails.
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
    // Each thread writes its own element, so no lock is needed, and the elements are read after
    // the joins.
    Outcome outcomes[2];
    std::vector<std::thread> writes;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the thread runs.
        // Everything else is captured by reference and outlives the threads, which are joined in
        // this function.
        writes.emplace_back([&, i] {
            outcomes[i] = run(
                ornixcfg(folder, {"write", "--verify", "--prefix-port", "--port", trackers[i].first,
                                  base, "--set", kCallsign + "=" + trackers[i].second}));
        });
    }
    // Both joins come before any check: destroying a thread that is still joinable would terminate
    // the whole test program.
    for (auto& write : writes) write.join();
    for (int i = 0; i < 2; ++i) {
        const auto& [device, callsign] = trackers[i];
        const Outcome& written = outcomes[i];
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_TRUE(has(written.err, device + ": Write successful !\n")) << written.err;
        // Visits the start of each line and compares the port, a colon and a space there. For a
        // device name of 10 characters that is a comparison of 12.
        for (std::size_t at = 0; at < written.err.size(); at = written.err.find('\n', at) + 1) {
            EXPECT_EQ(written.err.compare(at, device.size() + 2, device + ": "), 0)
                << written.err.substr(at, written.err.find('\n', at) - at);
        }
        // Reading each tracker afterwards shows that the two callsigns did not change places,
        // which the messages alone would not reveal.
        Outcome read = run(ornixcfg(folder, {"read", "--json", "--port", device}));
        EXPECT_TRUE(has(read.out, "\"" + kCallsign + "\": \"" + callsign + "\"")) << read.out;
    }
}

}  // namespace
