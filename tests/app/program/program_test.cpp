#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    host.ports.erase(host.ports.begin());
    app::list_ports(p);
    EXPECT_EQ(box.items(), (std::vector<std::u16string>{u"/dev/ttyS4 - no permission"}));
    EXPECT_EQ(box.text(), u"/dev/pts/3");
}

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

using Exit = Scenario;

TEST_F(Exit, YesSendsExitTwice200MsApartAndEndsTheProgram) {
    connect();
    host.yes_no_answers = {true};
    EXPECT_THROW(program.window.exit_button.click(), ProgramTerminated);

    EXPECT_EQ(host.serial().transcript(),
              (std::vector<PortEvent>{open_at(1000, 9600, device), write_at(1402, 9600, "EXIT"),
                                      write_at(1603, 9600, "EXIT"), close_at(1603, 9600)}));
    EXPECT_EQ(host.questions, (std::vector<std::u16string>{u"Are you EXIT) ?"}));
}

TEST_F(Exit, NoClosesThePortAndSendsNothing) {
    connect();
    host.yes_no_answers = {false};
    program.window.exit_button.click();

    EXPECT_EQ(host.serial().transcript(),
              (std::vector<PortEvent>{open_at(1000, 9600, device), close_at(1201, 9600)}));
    EXPECT_EQ(program.window.status_line.caption(), u"ComPortCOM1 is Open , Connecting.....");
}

TEST_F(Exit, PortAlreadyOpenIsUsedAsItIs) {
    connect();
    app::start_port(program, app::Speed::baud4800);
    const std::size_t first = host.serial().transcript().size();
    const std::uint32_t at = host.now_ms();
    host.yes_no_answers = {true};
    EXPECT_THROW(program.window.exit_button.click(), ProgramTerminated);

    EXPECT_EQ(transcript_from(first),
              (std::vector<PortEvent>{write_at(at + 201, 4800, "EXIT"),
                                      write_at(at + 402, 4800, "EXIT"), close_at(at + 402, 4800)}));
}

TEST_F(Exit, PortThatCannotBeOpenedStillEndsTheProgramOnYes) {
    host.serial().fail_open("No such file or directory");
    host.yes_no_answers = {true};
    EXPECT_THROW(program.window.exit_button.click(), ProgramTerminated);
    EXPECT_TRUE(host.serial().transcript().empty());
}

using WindowClosing = Scenario;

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
