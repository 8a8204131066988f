// Verify after write in the window: the tracker read back, and the status line ending with the
// verdict. The switch is kept in the program's own settings file, not the port settings.
#include <gtest/gtest.h>

#include <string>

#include "app/dialogues/verify.h"
#include "domain/settings/port_settings.h"
#include "support/scenario.h"

namespace ornix::test {
namespace {

class VerifyAfterWrite : public Scenario {};

TEST_F(VerifyAfterWrite, IsOffUntilSwitchedOnAndKeptOutsideThePortSettings) {
    EXPECT_FALSE(app::verify_after_write(program));
    app::set_verify_after_write(program, true);
    EXPECT_TRUE(app::verify_after_write(program));
    app::Program again{host, folder.path()};
    EXPECT_TRUE(app::verify_after_write(again));
    EXPECT_EQ(domain::read_ini(u"Options", u"VerifyAfterWrite", program.settings_file()), u"");
}

TEST_F(VerifyAfterWrite, TheStatusLineEndsWithTheVerdict) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored_instead;
        bool virtual_gps;
        std::u16string status;
    };
    // With virtual GPS off its report is not sent, and the verdict says so: that part of the
    // editor never reaches the tracker.
    const Case cases[] = {
        {"a faithful tracker",
         {},
         false,
         u"Write successful !\r\nVerified: the tracker holds what was written\r\n"
         u"Not sent to the tracker in this configuration: virtual_gps_report"},
        {"a faithful tracker, virtual GPS on",
         {},
         true,
         u"Write successful !\r\nVerified: the tracker holds what was written"},
        {"a tracker that keeps its own status text",
         {{"09", "09=ORNIY"}},
         false,
         u"Write successful !\r\nVerify failed, the tracker holds other values:\r\n"
         u"status_text: written \"ORNIX\", read back \"ORNIY\"\r\n"
         u"Not sent to the tracker in this configuration: virtual_gps_report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::TrackerOptions options;
        options.stored_instead = c.stored_instead;
        connect(options);
        read_tracker();
        if (c.virtual_gps) program.window.virtual_gps.click();
        app::set_verify_after_write(program, true);
        const int setups = tracker->setup_requests();
        program.window.write_button.click();
        EXPECT_EQ(program.window.status_line.caption(), c.status);
        // The read-back went through the port: a handshake after the records.
        EXPECT_GT(tracker->setup_requests(), setups);
    }
}

TEST_F(VerifyAfterWrite, AFailedWriteIsNotReadBack) {
    connect({.answer_setup_at = 1, .answer_disp = true, .in_setup = false});
    read_tracker();
    app::set_verify_after_write(program, true);
    program.window.callsign.set_text(u"AB");  // too short: the write stops at its check
    const int setups = tracker->setup_requests();
    program.window.write_button.click();
    EXPECT_EQ(program.window.status_line.caption(), u"Callsigh must be more than two character");
    EXPECT_EQ(tracker->setup_requests(), setups);
}

}  // namespace
}  // namespace ornix::test
