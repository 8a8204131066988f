#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform/host.h"
#include "base/platform/serial_settings.h"
#include "sim/virtual_tracker.h"

// The host of the browser page, on emscripten: the clock is performance.now(), a wait is an
// await (Asyncify turns the C++ stack of the dialogue into a suspended call), the serial port
// is the Web Serial API or the virtual tracker in memory, the file dialogs are the browser's
// file picker and save picker (or a download), the Yes/No question a modal <dialog>.
//
// Everything the page sees happen (clicks and keys, serial data, a lost device) is queued in
// JavaScript and taken only here: inside a wait, or by run_queued() when the program is idle.
// The page never calls into the program while it is suspended.
namespace ornix::hosts {

// Kinds of the queued events; host.js uses the same numbers.
enum class EventKind : int {
    none = 0,
    serial_data = 1,  // generation in a, bytes
    serial_lost = 2,  // generation in a, the reason as text
    save_failed = 3,  // the reason as text
    tick = 4,         // the virtual tracker's next reply is due
    answered = 5,     // the Yes/No question was answered: a, 1 for Yes
    // What the user did on the page: handed to on_page_event. Below this, the host's own.
    page = 100,
};

struct PageEvent {
    int kind = 0;
    int control = -1;
    int a = 0;
    int b = 0;
    std::string data;  // bytes, or UTF-8 text
};

class WebHost;

class WebSerialPort : public base::SerialPort {
  public:
    // The device name of the virtual tracker, when the page offers it.
    static constexpr std::string_view kVirtualDevice = "/virtual/tracker";

    explicit WebSerialPort(WebHost& host) : host_(host) {}

    void set_device(const std::string& device) override;
    std::string device() const override { return device_; }
    void set_settings(const std::string& settings) override;
    std::string settings() const override { return settings_text_; }
    // 2 and 3 (RTS/CTS) are the port's hardware flow control; XON/XOFF the browser lacks.
    void set_handshaking(int mode) override { handshaking_ = mode; }
    // The receive size is the browser's read buffer; writes go out as they come.
    void set_buffer_sizes(int in_size, int) override { in_buffer_size_ = in_size; }

    // Throws PortError naming the device and the reason: not granted to the page, in use,
    // gone, or framing the browser cannot give (mark or space parity, 1.5 stop bits).
    void open() override;
    // Hands what is still unwritten to the device first (a second at most).
    void close() override;
    bool is_open() const override { return open_; }
    void write(std::string_view bytes) override;
    std::string read_all() override;
    void discard_input() override;

    // The virtual tracker as a port of its own (kVirtualDevice), or none. It must outlive the
    // port's use of it.
    void offer_virtual_tracker(sim::VirtualTracker* tracker) { tracker_ = tracker; }
    bool offers_virtual_tracker() const { return tracker_ != nullptr; }

    // From the host's events: data and loss of the Web Serial port opened as `generation`.
    void take_data(int generation, std::string_view bytes);
    void take_loss(int generation, const std::string& reason);
    // The virtual tracker's replies: when the next one is complete, and delivering those
    // complete by now (true when any was).
    std::optional<std::uint32_t> next_reply_at() const;
    bool deliver_replies(std::uint32_t now_ms);

  private:
    bool is_virtual() const { return tracker_ && device_ == kVirtualDevice; }

    WebHost& host_;
    std::string device_;
    std::string settings_text_ = "9600,n,8,1";
    base::SerialSettings settings_;
    int handshaking_ = 0;
    int in_buffer_size_ = 0;
    bool open_ = false;
    bool lost_ = false;  // closed because the device went away, not reopened since
    bool virtual_open_ = false;
    int generation_ = 0;  // of the Web Serial open, to tell its events from older ones
    std::string input_;
    sim::VirtualTracker* tracker_ = nullptr;
    std::deque<sim::Reply> replies_;
};

class WebHost : public base::Host {
  public:
    // Thrown by terminate(): the program has ended, and the page says so.
    struct Terminated {};

    // The folder chosen and saved files live in, in the page's memory: a picked file is
    // copied there, a saved one handed to the browser from there.
    explicit WebHost(std::filesystem::path files_folder);
    // Awaits what the browser knows from earlier visits: the ports granted to the page.
    void start();

    // Milliseconds since the page started, wrapping at 32 bits.
    std::uint32_t now_ms() override;
    // Awaits the deadline, the virtual tracker's next reply or an event from the page,
    // whichever comes first, and runs what is due.
    void process_events_until(std::uint32_t deadline_ms) override;

    WebSerialPort& serial() override { return serial_; }
    // The ports the user granted to this page, described by their USB ids, and the virtual
    // tracker when offered. Named "/usb/VVVV:PPPP" (with "-2", "-3" for more of the same),
    // "/bluetooth/N" or "/serial/N": names that a read keeps and the port box remembers.
    std::vector<base::PortInfo> list_ports() override;

    // The browser's save picker where it has one, else the name proposed, and the file goes
    // to the downloads once saved. The bytes are the program's file, unchanged.
    base::FileDialogResult save_dialog(const base::FileDialogRequest& request) override;
    // The browser's file picker; the file is copied into files_folder.
    base::FileDialogResult open_dialog(const base::FileDialogRequest& request) override;
    // A modal <dialog>, No the default (and Escape); the answer comes back as an event.
    void ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) override;
    // Closes the port and throws Terminated up to run_queued().
    [[noreturn]] void terminate() override;

    // Runs every event queued meanwhile; the page calls it when the program is idle. Returns
    // false once the program has ended.
    bool run_queued();

    // What the user did on the page (EventKind::page and above).
    std::function<void(const PageEvent&)> on_page_event;
    // Runs before the program pauses (a wait, a dialog, the port's open and close): the view
    // shows what has changed, as the page stays as it is until the program goes on.
    std::function<void()> before_pause;
    // Runs after each event of the page: what it changed is kept (storage) and shown.
    std::function<void()> after_page_event;

    // The next open dialog gives this file without asking: a backup picked in the page is
    // loaded like a file.
    void answer_next_open(std::filesystem::path file) { open_answer_ = std::move(file); }

    // Calls before_pause; the host's waits and the port's asynchronous steps call it.
    void pause();

  private:
    // Takes the queued events one by one and runs them; true when any ran.
    bool run_events();
    void run(const PageEvent& event);
    // A file saved since the save dialog goes to the browser.
    void deliver_saved_file();

    std::filesystem::path files_folder_;
    WebSerialPort serial_{*this};
    std::optional<std::filesystem::path> open_answer_;
    std::optional<std::filesystem::path> pending_save_;
    bool ended_ = false;
    std::function<void(bool)> answering_;
};

// The bytes the page has handed over for the event or request being taken (host.js).
std::string take_handoff();

}  // namespace ornix::hosts
