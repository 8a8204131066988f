#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/program/program.h"
#include "base/platform/host.h"
#include "programs/ornixcfg/console.h"
#include "programs/ornixcfg/context.h"

namespace ornix::programs {

// The host's serial port, counting the bytes that pass for the progress line.
class CountingPort : public base::SerialPort {
  public:
    explicit CountingPort(base::SerialPort& port);

    void set_device(const std::string& device) override { port_.set_device(device); }
    std::string device() const override { return port_.device(); }
    void set_settings(const std::string& settings) override { port_.set_settings(settings); }
    std::string settings() const override { return port_.settings(); }
    void set_handshaking(int mode) override { port_.set_handshaking(mode); }
    void set_buffer_sizes(int in_size, int out_size) override {
        port_.set_buffer_sizes(in_size, out_size);
    }
    void open() override;
    void close() override { port_.close(); }
    bool is_open() const override { return port_.is_open(); }
    void write(std::string_view bytes) override;
    std::string read_all() override;
    void discard_input() override { port_.discard_input(); }

    std::uint64_t bytes_out = 0;
    std::uint64_t bytes_in = 0;
    // Whether the port was ever opened.
    bool opened = false;

  private:
    base::SerialPort& port_;
};

// The host of the command-line tool: the console's host. The commands name their files, so no
// file dialog is ever shown, and a question is answered No.
class CliHost : public base::Host {
  public:
    explicit CliHost(base::Host& host) : host_(host), port_(host.serial()) {}

    std::uint32_t now_ms() override { return host_.now_ms(); }
    void process_events_until(std::uint32_t deadline_ms) override;
    CountingPort& serial() override { return port_; }
    std::vector<base::PortInfo> list_ports() override { return host_.list_ports(); }
    base::FileDialogResult save_dialog(const base::FileDialogRequest&) override {
        return std::nullopt;
    }
    base::FileDialogResult open_dialog(const base::FileDialogRequest&) override {
        return std::nullopt;
    }
    void ask_yes_no(const std::u16string&, std::function<void(bool)> answered) override {
        answered(false);
    }
    [[noreturn]] void terminate() override {
        host_.terminate();
        // Not reached; a call through the interface does not tell the compiler so.
        std::abort();
    }

    // Runs after every stretch of waiting.
    std::function<void()> after_wait;

  private:
    base::Host& host_;
    CountingPort port_;
};

// One run of the window logic on the command line: the program on the command-line host, its
// status line echoed to stderr as it changes, and, on a terminal, a progress line below it
// while a dialogue waits.
class Session {
    // Made first: the host and the stop request come from it.
    std::unique_ptr<Console> console_;

  public:
    // task names the command on the progress line.
    Session(Context& context, std::string task);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    CliHost host;
    app::Program program;

    // Runs a dialogue (app/dialogues); true when it ended in success. After SIGINT or SIGTERM
    // (Ctrl+C on Windows) nothing more is started.
    bool run(const std::function<app::Outcome()>& dialogue);
    // How the last dialogue ended.
    const app::Outcome& outcome() const { return outcome_; }
    // The exit status once a step has failed: 1 after the error is said (with what to check
    // when nothing answered), or, when a signal ended it, 128 + the signal, after the port is
    // closed and, when given, what the device may now hold is said.
    int failure_exit(const char* after_signal_note);

  private:
    std::u16string failure_text();
    void echo_status();
    void draw_progress();
    void clear_progress();

    std::string task_;
    bool progress_;
    std::uint32_t started_ms_;
    bool progress_shown_ = false;
    std::u16string last_status_;
    app::Outcome outcome_;
};

}  // namespace ornix::programs
