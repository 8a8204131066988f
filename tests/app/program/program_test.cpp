/*
 * Runs the program against a virtual host and checks how it opens its window, lists ports, exits
 * and closes. Waits move the host's clock, and the serial port notes its opens, writes and closes
 * with their times, so a test can state the exact sequence it expects. Questions take their
 * answers from yes_no_answers, which a test fills before the click. A Yes to Exit surfaces as
 * ProgramTerminated, thrown out of the call that is running the event loop at that moment:
 * run_pending when the program is idle, the write button's click when a write is under way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/files/config_file.h"
#include "app/files/file_actions.h"
#include "app/link/serial_control.h"
#include "domain/settings/port_settings.h"
#include "support/scenario.h"

namespace ornix::test {
namespace {

TEST(WindowOpening, RemembersThePortAndListsThePortsWithoutOpeningAny) {
    struct Case {
        const char* name;
        std::u16string remembered;  // nothing: no settings file
        std::u16string shown;
        std::u16string configured;  // the port a write before any read goes to
    };
    const Case cases[] = {
        // Nothing chosen: no port is configured (not COM1, which may be someone else's device).
        {"first run", u"", u"", u""},
        {"remembered port not listed", u"/dev/pts/7", u"/dev/pts/7", u"/dev/pts/7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        VirtualHost host;
        // One port for each form of label: the bare name, the description with the name in
        // brackets, and the manufacturer standing in for an absent description, here with the no
        // permission suffix.
        host.ports = {{.name = "/dev/ttyS0", .device = "/dev/ttyS0"},
                      {.name = "/dev/ttyUSB0",
                       .device = "/dev/ttyUSB0",
                       .description = "CP2102 USB to UART Bridge Controller",
                       .manufacturer = "Silicon Labs",
                       .serial_number = "0001"},
                      {.name = "/dev/ttyACM0",
                       .device = "/dev/ttyACM0",
                       .manufacturer = "Arduino",
                       .accessible = false}};
        app::Program p(host, folder.path());
        // The remembered port has to be in the settings file before open_window, which puts it in
        // the box.
        if (!c.remembered.empty()) {
            domain::write_ini(domain::kPortSettingsSection, domain::kKeyPortNo, c.remembered,
                              p.settings_file());
        }
        p.open_window();

        EXPECT_EQ(p.window.com_port.text(), c.shown);
        EXPECT_EQ(p.window.com_port.items(),
                  (std::vector<std::u16string>{
                      u"/dev/ttyS0", u"CP2102 USB to UART Bridge Controller (/dev/ttyUSB0)",
                      u"Arduino (/dev/ttyACM0) - no permission"}));
        // Opening would toggle DTR and RTS on whatever is attached.
        EXPECT_TRUE(host.serial().transcript().empty());
        // The device is configured although the port was never opened; with nothing remembered it
        // stays empty.
        EXPECT_EQ(host.serial().device(),
                  c.configured.empty() ? std::string() : app::device_for_port(c.configured));
        EXPECT_EQ(host.serial().settings(), "9600,n,8,1");
        // The initial states.
        EXPECT_EQ(p.window.time_slot_second.text(), u"--");
        EXPECT_EQ(p.window.ctcss.text(), u"----");
        EXPECT_FALSE(p.window.frequency.enabled());
    }
}

TEST(PortList, APickPutsThePortsNameInTheBoxAndANoPermissionPickTellsTheFix) {
    TempFolder folder;
    VirtualHost host;
    host.ports = {{.name = "/dev/ttyUSB0", .device = "/dev/ttyUSB0", .description = "FT232R"},
                  {.name = "/dev/ttyS4", .device = "/dev/ttyS4", .accessible = false}};
    app::Program p(host, folder.path());
    p.open_window();
    auto& box = p.window.com_port;

    // A pick replaces the label by the plain port name, so the box holds something that can be
    // opened.
    box.pick(0);
    EXPECT_EQ(box.text(), u"/dev/ttyUSB0");
    EXPECT_EQ(p.window.status_line.caption(), u"");
    box.pick(1);
    EXPECT_EQ(box.text(), u"/dev/ttyS4");
    EXPECT_EQ(p.window.status_line.caption(),
              u"/dev/ttyS4: no permission to open it. Add your user to the dialout group "
              u"(sudo usermod -aG dialout $USER) and log in again.");

    // Listed again after an unplug: the typed port stays in the box.
    box.set_text(u"/dev/pts/3");
    // Erasing the first entry leaves only ttyS4. Listing again replaces the items but not the
    // text, even though /dev/pts/3 is in no list.
    host.ports.erase(host.ports.begin());
    app::list_ports(p);
    EXPECT_EQ(box.items(), (std::vector<std::u16string>{u"/dev/ttyS4 - no permission"}));
    EXPECT_EQ(box.text(), u"/dev/pts/3");
}

// Description, manufacturer and serial number are joined with "; ", and absent ones leave no
// separator. A manufacturer already contained in the description is dropped: "Arduino Uno" with
// "Arduino" gives "Arduino Uno" alone.
TEST(PortList, DetailsJoinWhatIsKnownWithoutRepeats) {
    const std::pair<base::PortInfo, std::string> cases[] = {
        {{.name = "a", .device = "a"}, ""},
        {{.name = "a",
          .device = "a",
          .description = "FT232R",
          .manufacturer = "FTDI",
          .serial_number = "A5XK"},
         "FT232R; FTDI; A5XK"},
        {{.name = "a", .device = "a", .description = "Arduino Uno", .manufacturer = "Arduino"},
         "Arduino Uno"},
        {{.name = "a", .device = "a", .manufacturer = "Prolific", .serial_number = "9"},
         "Prolific; 9"},
    };
    for (const auto& [info, details] : cases) EXPECT_EQ(app::port_details(info), details);
}

class Exit : public Scenario {
  protected:
    // Exit clicked and answered; the answer comes from the event loop, as a person's click does.
    void exit_answered(bool yes) {
        host.yes_no_answers = {yes};
        program.window.exit_button.click();
        // The click returns with the question still open; the answer is handled here, so this is
        // the call that throws on Yes.
        host.run_pending();
    }
};

TEST_F(Exit, YesSendsExitTwice200MsApartAndEndsTheProgram) {
    connect();
    EXPECT_THROW(exit_answered(true), ProgramTerminated);

    // Each 200 ms wait ends 201 ms later on this clock. The port opens at 1000 and settles until
    // 1201, the first EXIT follows one wait later at 1402 and the second at 1603, and the close
    // comes without a further wait.
    EXPECT_EQ(host.serial().transcript(),
              (std::vector<PortEvent>{open_at(1000, 9600, device), write_at(1402, 9600, "EXIT"),
                                      write_at(1603, 9600, "EXIT"), close_at(1603, 9600)}));
    EXPECT_EQ(host.questions, (std::vector<std::u16string>{u"Are you EXIT) ?"}));
}

// The port is opened whatever the answer, so No has to close it again: at 1201, once the opening
// has settled.
TEST_F(Exit, NoClosesThePortAndSendsNothing) {
    connect();
    exit_answered(false);

    EXPECT_EQ(host.serial().transcript(),
              (std::vector<PortEvent>{open_at(1000, 9600, device), close_at(1201, 9600)}));
    EXPECT_EQ(program.window.status_line.caption(), u"ComPortCOM1 is Open , Connecting.....");
}

TEST_F(Exit, PortAlreadyOpenIsUsedAsItIs) {
    connect();
    app::start_port(program, app::Speed::baud4800);
    // Counted after start_port, so the opening is left out of the comparison below.
    const std::size_t first = host.serial().transcript().size();
    const std::uint32_t at = host.now_ms();
    EXPECT_THROW(exit_answered(true), ProgramTerminated);

    // An open port keeps its 4800 baud and needs no settling, so the first EXIT goes out after one
    // wait, at + 201, not two.
    EXPECT_EQ(transcript_from(first),
              (std::vector<PortEvent>{write_at(at + 201, 4800, "EXIT"),
                                      write_at(at + 402, 4800, "EXIT"), close_at(at + 402, 4800)}));
}

TEST_F(Exit, PortThatCannotBeOpenedStillEndsTheProgramOnYes) {
    host.serial().fail_open("No such file or directory");
    EXPECT_THROW(exit_answered(true), ProgramTerminated);
    EXPECT_TRUE(host.serial().transcript().empty());
}

// Edits not read, loaded or saved are kept where Load file finds them before the program ends;
// No keeps the program, so nothing needs keeping.
TEST_F(Exit, YesKeepsUnsavedEditsInBackups) {
    struct Case {
        const char* name;
        bool edited;
        bool yes;
        std::size_t kept;
    };
    const Case cases[] = {
        {"edits, Yes", true, true, 1},
        {"edits, No", true, false, 0},
        {"no edits, Yes", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder settings;
        VirtualHost h;
        app::Program p(h, settings.path());
        // Choosing a port does not count as an edit: the "no edits" case sets it too and keeps no
        // backup.
        p.window.com_port.set_text(u"COM1");
        if (c.edited) p.window.callsign.set_text(u"DZ1ABC");
        h.yes_no_answers = {c.yes};
        p.window.exit_button.click();
        // Turns the exception into a bool, so one comparison covers both answers: Yes must end the
        // program and No must not.
        EXPECT_EQ(c.yes, [&] {
            try {
                h.run_pending();
            } catch (const ProgramTerminated&) {
                return true;
            }
            return false;
        }());
        std::vector<std::filesystem::path> kept;
        std::error_code ec;
        // With the error code, a backups folder that does not exist reads as an empty one instead
        // of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(app::backups_folder(p), ec))
            kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), c.kept);
        if (c.kept == 0) continue;
        app::MainWindow restored;
        // Loading the backup into a fresh window shows that the kept file is one Load file can
        // read, with the edit in it.
        app::load_from_path(restored, kept.front());
        EXPECT_EQ(restored.callsign.text(), u"DZ1ABC");
    }
}

// Exit during a write: the write goes on, to the millisecond, while the question is open. Yes
// then stops it, tells that the tracker may hold part of the configuration, and ends the
// program; No takes the warning back and the write ends as it would have.
TEST_F(Exit, TheQuestionHoldsUpNoWrite) {
    // Runs one whole write with its own host, tracker and settings, so that runs can be compared
    // event by event. Without an answer Exit is never clicked. Returns whether the program ended.
    const auto write_with_exit = [](std::optional<bool> answer, std::vector<PortEvent>& events,
                                    std::vector<std::u16string>& statuses) {
        TempFolder settings;
        VirtualHost h;
        sim::VirtualTracker tracker;
        h.serial().connect(tracker);
        app::Program p(h, settings.path());
        p.window.com_port.set_text(u"COM1");
        // Collects each caption as it is set, because the warning is replaced before the write
        // ends and could not be seen afterwards.
        p.window.status_line.on_update.connect(
            [&] { statuses.push_back(p.window.status_line.caption()); });
        p.window.load_default_button.click();
        if (answer) {
            h.yes_no_answers = {*answer};
            // The click comes 1000 ms into the write and the answer 3000 ms later, so the write
            // has to carry on for 3 seconds with the question open.
            h.answer_after_ms = 3000;
            h.schedule(h.now_ms() + 1000, [&] { p.window.exit_button.click(); });
        }
        bool ended = false;
        try {
            // Exit is clicked from inside the write's own waits, so a Yes unwinds through this
            // call.
            p.window.write_button.click();
        } catch (const ProgramTerminated&) {
            ended = true;
        }
        events = h.serial().transcript();
        return ended;
    };
    std::vector<PortEvent> plain;
    std::vector<std::u16string> plain_statuses;
    ASSERT_FALSE(write_with_exit(std::nullopt, plain, plain_statuses));

    std::vector<PortEvent> after_no;
    std::vector<std::u16string> no_statuses;
    EXPECT_FALSE(write_with_exit(false, after_no, no_statuses));
    // Equality covers the times as well: a question that delayed the write by even one millisecond
    // would fail here.
    EXPECT_EQ(after_no, plain);
    const std::u16string warning =
        u"Writing ...... \r\nYes stops the write: the tracker may then hold a partial "
        u"configuration";
    EXPECT_NE(std::find(no_statuses.begin(), no_statuses.end(), warning), no_statuses.end());
    EXPECT_EQ(no_statuses.back(), plain_statuses.back());

    std::vector<PortEvent> after_yes;
    std::vector<std::u16string> yes_statuses;
    EXPECT_TRUE(write_with_exit(true, after_yes, yes_statuses));
    // Everything up to the answer, 4000 ms after the click, went out as without the question.
    const std::uint32_t answered_at = 1000 + 4000;
    // Counts the events of the plain run up to the answer, at 1000 + 4000 = 5000 on the host's
    // clock; later ones may differ because Yes stops the write.
    std::size_t same = 0;
    while (same < plain.size() && plain[same].at_ms <= answered_at) ++same;
    // Guards against a comparison of next to nothing, while the next check keeps begin() + same
    // inside the shorter, stopped run.
    ASSERT_GT(same, 10u);
    ASSERT_GE(after_yes.size(), same);
    EXPECT_EQ(std::vector<PortEvent>(after_yes.begin(), after_yes.begin() + same),
              std::vector<PortEvent>(plain.begin(), plain.begin() + same));
    // The stopped run still takes its leave of the tracker: an EXIT is the last write before the
    // port closes.
    EXPECT_EQ(after_yes.back().kind, PortEvent::Close);
    EXPECT_EQ(after_yes[after_yes.size() - 2].bytes, "EXIT");
    EXPECT_EQ(yes_statuses.back(),
              u"Write failure , Please try again !\r\nStopped: the tracker may now hold a "
              u"partial configuration");
}

using WindowClosing = Scenario;

// Unlike Exit, closing the window writes nothing and only closes the port. The second call finds
// it closed already and must not record another close.
TEST_F(WindowClosing, ClosesAnOpenPortAndSendsNothing) {
    connect();
    app::start_port(program, app::Speed::baud9600);
    const std::size_t first = host.serial().transcript().size();
    program.close_window();
    EXPECT_EQ(transcript_from(first), (std::vector<PortEvent>{close_at(host.now_ms(), 9600)}));
    program.close_window();
    EXPECT_EQ(transcript_from(first).size(), 1u);
}

}  // namespace
}  // namespace ornix::test
