#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ornix::base {
class Button;
class Control;
}  // namespace ornix::base

namespace ornix::app {
enum class Speed;
}

namespace ornix::app {

class Program;

// How a dialogue on the port ended. The status texts are shown from it; the command-line tool
// and the tests look at it, never at a caption or a status text.
struct Outcome {
    enum class Kind {
        success,
        failed,      // reason says why (a check, no answer, a port that cannot be opened)
        stopped,     // Stop, Exit, closing the window or a signal asked the dialogue to end
        port_lost,   // the device went away or refused a write; reason says why
        incomplete,  // the answer came short; missing names what did not arrive
    };
    Kind kind = Kind::success;
    std::u16string reason;
    std::vector<std::u16string> missing;

    bool ok() const { return kind == Kind::success; }
    static Outcome success() { return {}; }
    static Outcome failed(std::u16string reason) { return {Kind::failed, std::move(reason), {}}; }
    static Outcome stopped() { return {Kind::stopped, {}, {}}; }
    static Outcome port_lost(std::u16string reason) {
        return {Kind::port_lost, std::move(reason), {}};
    }
    static Outcome incomplete(std::vector<std::u16string> missing) {
        return {Kind::incomplete, {}, std::move(missing)};
    }
};

// What the status line or the GPRS page monitor says when a port box is empty.
inline constexpr std::u16string_view kChoosePortFirst = u"Choose a port first";

// The one exchange on the port: while it lives, every control that would start another
// exchange or change what the port does is disabled (the other tab too), except the button
// that stops it. Its steps end the dialogue by throwing Ended: at a Stop, or when the port has
// gone from under it.
class Exchange {
  public:
    struct Ended {
        Outcome outcome;
    };

    Exchange(Program& p, base::Button* stop_button);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    Program& program;

    // One write; a port that is closed or refuses it ends the exchange.
    void send(std::u16string_view text);
    void write(std::string_view bytes);
    // Configures the port from the port settings (the port box's text when none are stored)
    // and opens it at the speed; a port that cannot be opened ends the exchange as failed.
    void start(Speed speed);
    // The same without start_port's announcement and settling: configure at 9600 baud and open,
    // unless the port is open already (then it is used as it is).
    void open();
    // wait_ms, then the check below.
    void wait(std::uint32_t ms);
    // Ends the exchange here when a stop was asked for or the port has closed under it.
    void check() const;

  private:
    std::vector<std::pair<base::Control*, bool>> enabled_before_;
    std::vector<bool> tabs_before_;
};

// Runs body as the one exchange on the port and returns how it ended. show presents the outcome
// once the controls are back; then an Exit or a window close asked for meanwhile goes on. While
// another exchange runs, nothing is started: the status line says why.
Outcome run_exchange(Program& p, base::Button* stop_button,
                     const std::function<Outcome(Exchange&)>& body,
                     const std::function<void(const Outcome&)>& show);

}  // namespace ornix::app
