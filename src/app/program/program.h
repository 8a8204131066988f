#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/link/exchange.h"
#include "app/link/link_session.h"
#include "app/window/main_window.h"
#include "base/platform/host.h"

namespace ornix::app {

// Exit's confirmation.
inline constexpr std::u16string_view kExitQuestion = u"Are you EXIT) ?";

// The running program: the window, the host it runs on and the settings folder. Every button
// handler is connected here, so the desktop program, the command-line tool and the tests all
// run the same logic.
class Program {
  public:
    Program(base::Host& host, std::filesystem::path settings_folder);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MainWindow window;
    base::Host& host;
    LinkSession link;
    const std::filesystem::path settings_folder;
    // The port settings the last read stored this run. They win over the file, so a settings
    // folder that cannot be written never sends a read to another port.
    std::map<std::u16string, std::u16string, std::less<>> stored_port_settings;

    // The editor in the file form as last read, loaded or saved (files/file_actions.h).
    std::string clean_editor;
    // The window's revision when clean_editor was taken: while it stands, the editor is clean
    // without being encoded again.
    std::uint64_t clean_revision = 0;
    // The ports in the port box's list, in its order.
    std::vector<base::PortInfo> listed_ports;
    // The folder of the file last chosen in a save or open dialog this run; empty: none yet.
    std::filesystem::path file_dialog_folder;
    // The editor was marked clean (read, loaded or saved): a view's title mark follows.
    base::Signal<> on_marked_clean;
    // What stopping the running exchange leaves behind, said on the status line while Exit
    // asks during it; empty when stopping leaves nothing amiss. Cleared when the exchange ends.
    std::u16string stopping_leaves;

    // The port settings file inside the settings folder.
    std::filesystem::path settings_file() const;

    // Window opening: the remembered port and, unless the caller lists them later, the ports
    // the system knows (the desktop lists them once its window is drawn: asking the system
    // takes longer than drawing the window).
    void open_window(bool list_ports = true);
    // Window closing by its frame: keeps unsaved edits in backups, closes the port, sends
    // nothing, and gives true. During an exchange it asks the exchange to stop and gives false:
    // the window stays until the exchange has ended, and then close_deferred runs.
    bool close_window();
    // Set by the view: closes the window once the exchange that held a close up has ended.
    std::function<void()> close_deferred;
    // "Exit": the confirmation, which holds up no exchange while it is open; on Yes unsaved
    // edits are kept in backups, "EXIT" goes twice to the tracker and the program ends. A Yes
    // during an exchange stops it first.
    void exit_clicked();
    // Exit's exchange: "EXIT" twice, 200 ms apart, on the open port (opened if closed).
    Outcome send_exit();

    // One exchange on the port at a time (app/exchange.h).
    bool exchange_running() const { return exchange_running_; }
    // Stop: the running exchange ends at its next step.
    void request_stop() {
        if (exchange_running_) stop_requested_ = true;
    }
    bool stop_requested() const { return stop_requested_; }
    // How the last exchange ended.
    std::optional<Outcome> last_outcome;

  private:
    friend class Exchange;
    friend Outcome run_exchange(Program&, base::Button*, const std::function<Outcome(Exchange&)>&,
                                const std::function<void(const Outcome&)>&);
    // An Exit or a window close asked for during an exchange goes on once it has ended.
    void after_exchange();
    // Exit's question answered; warned: the status line gained stopping_leaves for it.
    void exit_answered(bool yes, bool asked_during_exchange, bool warned);
    void finish_exit();

    enum class Pending { nothing, exit, close };
    bool exchange_running_ = false;
    bool stop_requested_ = false;
    bool exit_question_open_ = false;
    Pending pending_ = Pending::nothing;
};

}  // namespace ornix::app
