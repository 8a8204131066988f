// ornixcfg against trackers whose model leaves records out: what a read must bring follows the
// model, and a write after an incomplete read sends only records that hold a value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/files/config_file.h"
#include "app/program/program.h"
#include "programs/ornixcfg/ornixcfg_run.h"
#include "sim/pty_tracker.h"
#include "support/temp_folder.h"
#include "support/virtual_host.h"

namespace {

using namespace ornix;
using test::file_bytes;
using test::ornixcfg;
using test::Outcome;
using test::run;
using test::TempFolder;
using test::write_bytes;

// The factory records with the version given and without the keys listed.
sim::TrackerOptions tracker_of(const std::string& version,
                               const std::vector<std::string>& without) {
    sim::TrackerOptions options;
    // The version comes in as a whole record, key included, and overwrites the first entry, so the
    // default list must not be empty and has to begin with the record being replaced.
    options.records.front() = version;
    // A record's key is its first two characters, so "12" in the list drops an entry that begins
    // "12=". This runs after the version is set, so listing "00" would drop that too.
    std::erase_if(options.records, [&](const std::string& record) {
        return std::ranges::find(without, record.substr(0, 2)) != without.end();
    });
    return options;
}

// What the window saves after reading the same tracker on the virtual host.
std::string saved_after_virtual_read(const sim::TrackerOptions& options) {
    TempFolder folder;
    test::VirtualHost host;
    sim::VirtualTracker tracker(options);
    // The tracker has to be connected before the click, since the bytes are taken from the window
    // right after it.
    host.serial().connect(tracker);
    app::Program p(host, folder.path());
    p.window.com_port.set_text(u"COM1");
    p.window.read_button.click();
    return app::file_bytes(p.window);
}

TEST(OrnixcfgModels, AModelWithoutAFeatureReadsWithoutItsRecord) {
    for (const auto& [version, left_out] :
         {std::pair{"00=AXYZT1.0", "12"}, std::pair{"00=AXYZ41.0", "13"}}) {
        SCOPED_TRACE(version);
        // The same options feed both the pseudo-terminal tracker and the virtual host below, so
        // the two saved files can differ only through the way they were read.
        const auto options = tracker_of(version, {left_out});
        sim::PtyTracker tracker(options);
        TempFolder folder;
        const auto file = folder.path() / "read.ini";
        Outcome read =
            run(ornixcfg(folder, {"read", "--port", tracker.device(), "-o", file.string()}));
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_NE(read.err.find("\nRead successfully\n"), std::string::npos) << read.err;
        EXPECT_EQ(file_bytes(file), saved_after_virtual_read(options));
    }
}

TEST(OrnixcfgModels, AWriteAfterAnIncompleteReadSendsWhatHoldsAValueOrNothing) {
    std::string defaults;
    {
        TempFolder folder;
        Outcome made = run(ornixcfg(folder, {"defaults"}));
        ASSERT_EQ(made.status, 0) << made.err;
        defaults = made.out;
    }
    const auto without = [&](const std::vector<std::string>& keys) {
        std::string kept;
        for (std::size_t at = 0; at < defaults.size();) {
            const auto end = defaults.find('\n', at);
            // The line keeps its newline, so adding its size moves to the start of the next one:
            // with "01=A\r\n" at 0, end is 5, the count is 6 and the next line starts at 6. A last
            // line without a newline runs to the end of the text.
            const auto line = defaults.substr(at, end == std::string::npos ? end : end + 1 - at);
            if (std::ranges::find(keys, line.substr(0, 2)) == keys.end()) kept += line;
            at += line.size();
        }
        return kept;
    };
    struct Case {
        const char* name;
        std::vector<std::string> not_reported;
        std::string file;
        int status;
        // Matched by index with not_reported, so both lists need the same length.
        std::vector<std::string> expected;  // records the tracker then holds, "" for none
    };
    const Case cases[] = {
        {"the file sets every record", {"02", "03"}, defaults, 0, {"02=4", "03=1"}},
        {"neither sets 02 and 03", {"02", "03"}, without({"02", "03"}), 0, {"", ""}},
        {"06 from nowhere", {"02", "03", "06"}, without({"02", "03", "06"}), 1, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::PtyTracker tracker(tracker_of("00=AXYZT1.0", c.not_reported));
        TempFolder folder;
        const auto file = folder.path() / "trial.ini";
        write_bytes(file, c.file);
        Outcome write = run(ornixcfg(folder, {"write", "--port", tracker.device(), file.string()}));
        EXPECT_EQ(write.status, c.status) << write.err;
        // Expected in the successful cases too: an incomplete read is reported but does not by
        // itself stop the write.
        EXPECT_NE(write.err.find("Read incomplete, records not received:"), std::string::npos)
            << write.err;
        if (c.status != 0) {
            EXPECT_NE(write.err.find("no value for records 06"), std::string::npos) << write.err;
            EXPECT_EQ(write.err.find("Writing ......"), std::string::npos) << write.err;
        }
        tracker.inspect([&](const sim::VirtualTracker& t) {
            for (std::size_t i = 0; i < c.not_reported.size(); ++i) {
                // A record the tracker lacks gives no value, which is compared as "".
                EXPECT_EQ(t.record(c.not_reported[i]).value_or(""), c.expected[i]);
            }
        });
    }
}

}  // namespace
