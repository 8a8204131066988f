#pragma once

// The host for scenario tests: a virtual clock that jumps from one event to the next, a serial
// port that records every open, close and write with its exact time and baud rate, and
// scripted answers for the dialogs. A 5-second dialogue runs in microseconds.
//
//   ornix::test::VirtualHost host;                  // clock starts at 1000 ms
//   ornix::sim::VirtualTracker tracker;             // must outlive the host's use of it
//   host.serial().connect(tracker);                 // or a scripted peer, or nothing
//   host.schedule(host.now_ms() + 700, [&] { /* a click in the middle of a wait */ });
//   ... run the window logic; its waits run the events in time order ...
//   EXPECT_EQ(host.serial().writes()[0], (PortEvent{1100, PortEvent::Write, 4800, "\r\n"}));
//
// Receive events (on_comm with kEventReceive) run as events at the time the device's reply
// is complete, so they run only inside waits, as they do on the real host. terminate() throws
// ProgramTerminated; unscripted dialogs are cancelled and questions answered No. A question is
// answered by an event answer_after_ms after it was asked, so it runs in a wait too.

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/platform/host.h"
#include "sim/virtual_tracker.h"

namespace ornix::test {

// One entry of the port's transcript.
struct PortEvent {
    enum Kind { Open, Close, Write };
    std::uint32_t at_ms = 0;
    Kind kind = Write;
    int baud = 0;       // of the port's settings at the time
    std::string bytes;  // written bytes; the device for Open
    friend bool operator==(const PortEvent&, const PortEvent&) = default;
};
// Readable form for test failure messages, bytes escaped ("SETUP\r\n").
void PrintTo(const PortEvent& event, std::ostream* os);
std::string escape_bytes(std::string_view bytes);

class VirtualHost;

class VirtualSerialPort : public base::SerialPort {
  public:
    // What sits at the other end: gets every write, may answer with arrive().
    using Peer = std::function<void(VirtualSerialPort& port, const PortEvent& write)>;

    explicit VirtualSerialPort(VirtualHost& host) : host_(host) {}

    void connect(sim::VirtualTracker& tracker);
    void connect(Peer peer) { peer_ = std::move(peer); }
    void disconnect() { peer_ = nullptr; }
    // Back to a new port's state: closed, its first settings, no failures to act out, nothing
    // waiting, an empty transcript. The peer and on_comm stay.
    void restart() { line_ = Line(); }

    // Bytes from the device, complete at at_ms: they are added to the input and the receive
    // event is raised then, if the port is open.
    void arrive(std::uint32_t at_ms, std::string bytes);

    // Failures to act out. An open failure names the device and the reason.
    void fail_open(std::optional<std::string> reason) { line_.open_failure = std::move(reason); }
    void fail_writes(bool fail) { line_.fail_writes = fail; }
    // The device goes away now, as a pulled USB adapter does, and the port acts as the Qt
    // host's: an open port is closed and kEventDeviceLost raised; writes say the device has
    // gone, and the device can no longer be opened.
    void vanish();

    const std::vector<PortEvent>& transcript() const { return line_.transcript; }
    std::vector<PortEvent> writes() const;
    // The baud rate of the current settings.
    int baud() const { return line_.baud; }

    void set_device(const std::string& device) override;
    std::string device() const override { return line_.device; }
    void set_settings(const std::string& settings) override;
    std::string settings() const override { return line_.settings; }
    void set_handshaking(int mode) override { line_.handshaking = mode; }
    int handshaking() const { return line_.handshaking; }
    void set_buffer_sizes(int in_size, int out_size) override;
    int in_buffer_size() const { return line_.in_buffer_size; }
    int out_buffer_size() const { return line_.out_buffer_size; }

    void open() override;
    void close() override;
    bool is_open() const override { return line_.open; }
    void write(std::string_view bytes) override;
    std::string read_all() override;
    void discard_input() override { line_.input.clear(); }

  private:
    void record(PortEvent::Kind kind, std::string bytes);

    VirtualHost& host_;
    Peer peer_;
    // Everything restart() sets back, in one place so that none is forgotten.
    struct Line {
        std::string device = "COM1";
        std::string settings = "9600,n,8,1";
        int baud = 9600;  // of `settings`, kept for the transcript
        int handshaking = 0;
        int in_buffer_size = 1024;
        int out_buffer_size = 512;
        bool open = false;
        std::optional<std::string> open_failure;
        bool fail_writes = false;
        bool lost = false;  // closed by the device going away, not reopened since
        std::string input;
        std::vector<PortEvent> transcript;
    };
    Line line_;
};

// Thrown by VirtualHost::terminate(): the program has ended.
struct ProgramTerminated : std::runtime_error {
    ProgramTerminated() : std::runtime_error("program terminated") {}
};

class VirtualHost : public base::Host {
  public:
    explicit VirtualHost(std::uint32_t start_ms = 1000);

    // Runs action at at_ms (at once, in the next wait, when at_ms has passed). Events of the
    // same time run in the order they were scheduled.
    void schedule(std::uint32_t at_ms, std::function<void()> action);
    // Runs every event due up to at_ms, then sets the clock there.
    void run_until(std::uint32_t at_ms);
    // Runs events until none is left.
    void run_pending();
    bool idle() const { return events_.empty(); }
    // Back to a new host's state with the clock at start_ms: no events, the port as restart()
    // leaves it, no ports listed, no scripted answers or recorded requests. What a program
    // installed on the port (on_comm) and the port's peer stay, so one program can run again.
    void restart(std::uint32_t start_ms = 1000);

    std::uint32_t now_ms() override { return now_; }
    // Runs the earliest event due at or before the deadline, after moving the clock to it;
    // with none, moves the clock to the deadline (never backwards).
    void process_events_until(std::uint32_t deadline_ms) override;

    VirtualSerialPort& serial() override { return serial_; }
    const VirtualSerialPort& serial() const { return serial_; }
    std::vector<base::PortInfo> list_ports() override { return ports; }

    base::FileDialogResult save_dialog(const base::FileDialogRequest& request) override;
    base::FileDialogResult open_dialog(const base::FileDialogRequest& request) override;
    void ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) override;
    [[noreturn]] void terminate() override { throw ProgramTerminated(); }

    // What list_ports() offers.
    std::vector<base::PortInfo> ports;
    // Scripted answers, taken in order; when none is left a dialog is cancelled and a question
    // answered No.
    std::deque<base::FileDialogResult> save_answers;
    std::deque<base::FileDialogResult> open_answers;
    std::deque<bool> yes_no_answers;
    // How long the user takes to answer a question.
    std::uint32_t answer_after_ms = 0;
    // The requests made, in order.
    std::vector<base::FileDialogRequest> save_requests;
    std::vector<base::FileDialogRequest> open_requests;
    std::vector<std::u16string> questions;

  private:
    struct Event {
        std::uint32_t at_ms;
        std::function<void()> action;
    };
    std::optional<std::size_t> earliest() const;
    // The earliest event if it is due at or before the deadline.
    std::optional<std::size_t> next_due(std::uint32_t deadline_ms) const;
    void run_event(std::size_t index);

    std::uint32_t now_;
    std::vector<Event> events_;
    VirtualSerialPort serial_{*this};
};

}  // namespace ornix::test
