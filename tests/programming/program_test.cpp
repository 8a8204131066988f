/*
 * Checks what the program does with its serial port when the window opens, when the user exits and
 * when the window closes. The opening cases build their own host, whose port refuses chosen
 * devices, and write the settings before the window opens. The exit and closing cases run on the
 * Scenario fixture: they queue the answer to the question, click, then compare the port's
 * transcript, event by event, with times on the host's clock. An exit that goes through surfaces
 * as a ProgramTerminated exception.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "link/port_settings.h"
#include "programming/scenario.h"

namespace ornix::test {
namespace {

// A port that some devices refuse to open (held by another program).
class RefusingPort : public VirtualSerialPort {
  public:
    using VirtualSerialPort::VirtualSerialPort;
    void open() override {
        // The set holds device paths such as "/dev/ttyS1", not COM names. Throwing before the base
        // call means a refused open never reaches the virtual port.
        if (refused.count(device())) throw platform::PortError(device() + ": busy");
        VirtualSerialPort::open();
    }
    std::set<std::string> refused;
};

class RefusingHost : public VirtualHost {
  public:
    RefusingPort& serial() override { return port; }
    RefusingPort port{*this};
};

TEST(WindowOpening, RemembersThePortAndListsThePortsThatOpen) {
    struct Case {
        const char* name;
        std::u16string remembered;  // nothing: no settings file
        std::u16string shown;
        const char* configured;  // where a write before any read goes
    };
    // COM7 is not among the host's ports, yet its name stays in the box and maps to a device one
    // number lower, /dev/ttyS6.
    const Case cases[] = {
        // Nothing chosen: no port is configured (not COM1, which may be someone else's device).
        {"first run", u"", u"", ""},
        {"remembered port absent", u"COM7", u"COM7", "/dev/ttyS6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        RefusingHost host;
        host.ports = {{"COM1", "/dev/ttyS0", ""},
                      {"COM2", "/dev/ttyS1", ""},
                      {"COM3", "/dev/ttyS2", "USB serial"}};
        // This is COM2's device, so the list expected below skips from COM1 to COM3.
        host.port.refused = {"/dev/ttyS1"};
        app::Program p(host, folder.path());
        // Must come before open_window(), which picks up the remembered port.
        if (!c.remembered.empty()) {
            link::WriteINI(link::kPortSettingsSection, link::kKeyPortNo, c.remembered,
                           p.settings_file());
        }
        p.open_window();

        EXPECT_EQ(p.window.CmbCommPort.text(), c.shown);
        EXPECT_EQ(p.window.CmbCommPort.items(), (std::vector<std::u16string>{u"COM1", u"COM3"}));
        // Finding out which ports open must leave no trace: the port ends closed, on the
        // configured device rather than the last one tried.
        EXPECT_FALSE(host.port.is_open());
        EXPECT_EQ(host.port.device(), c.configured);
        EXPECT_EQ(host.port.settings(), "9600,n,8,1");
        EXPECT_TRUE(host.port.writes().empty());
        // The initial states.
        EXPECT_EQ(p.window.Text17.text(), u"--");
        EXPECT_FALSE(p.window.Text3.enabled());
    }
}

using Exit = Scenario;

TEST_F(Exit, YesSendsExitTwice200MsApartAndEndsTheProgram) {
    connect();
    host.yes_no_answers = {true};
    EXPECT_THROW(program.window.Command3.click(), ProgramTerminated);

    // Each 200 ms wait takes 201 ms on this clock: two pass between the open and the first EXIT
    // (1000 + 402), one more before the second (1603). The close follows without a wait.
    EXPECT_EQ(host.serial().transcript(),
              (std::vector<PortEvent>{open_at(1000, 9600, device), write_at(1402, 9600, "EXIT"),
                                      write_at(1603, 9600, "EXIT"), close_at(1603, 9600)}));
    EXPECT_EQ(host.questions, (std::vector<std::u16string>{u"Are you EXIT) ?"}));
}

TEST_F(Exit, NoClosesThePortAndSendsNothing) {
    connect();
    host.yes_no_answers = {false};
    program.window.Command3.click();

    EXPECT_EQ(host.serial().transcript(),
              (std::vector<PortEvent>{open_at(1000, 9600, device), close_at(1201, 9600)}));
    EXPECT_EQ(program.window.Label19.caption(), u"ComPortCOM1 is Open , Connecting.....");
}

TEST_F(Exit, PortAlreadyOpenIsUsedAsItIs) {
    connect();
    link::START4800(program);
    const std::size_t first = host.serial().transcript().size();
    const std::uint32_t at = host.now_ms();
    host.yes_no_answers = {true};
    EXPECT_THROW(program.window.Command3.click(), ProgramTerminated);

    // With no open to wait after, the first EXIT goes out one wait after the click instead of two.
    EXPECT_EQ(transcript_from(first),
              (std::vector<PortEvent>{write_at(at + 201, 4800, "EXIT"),
                                      write_at(at + 402, 4800, "EXIT"), close_at(at + 402, 4800)}));
}

TEST_F(Exit, PortThatCannotBeOpenedStillEndsTheProgramOnYes) {
    host.serial().fail_open("No such file or directory");
    host.yes_no_answers = {true};
    EXPECT_THROW(program.window.Command3.click(), ProgramTerminated);
    // Neither a write nor a close is attempted on the port that failed to open.
    EXPECT_TRUE(host.serial().transcript().empty());
}

using WindowClosing = Scenario;

TEST_F(WindowClosing, ClosesAnOpenPortAndSendsNothing) {
    connect();
    link::START(program);
    const std::size_t first = host.serial().transcript().size();
    program.close_window();
    EXPECT_EQ(transcript_from(first), (std::vector<PortEvent>{close_at(host.now_ms(), 9600)}));
    // Closing again must add no second close event.
    program.close_window();
    EXPECT_EQ(transcript_from(first).size(), 1u);
}

}  // namespace
}  // namespace ornix::test
