/*
 * Runs the program's waits, serial port, file dialogs and questions on the browser's event queue.
 * run_events() takes page events one at a time, each with its bytes from take_handoff(), and run()
 * passes them to the port, to the pending question or to on_page_event. The serial port has two
 * paths behind one interface: a Web Serial port, whose data arrives as events marked with a
 * generation, and the virtual tracker, whose replies wait in a queue until the clock reaches them.
 * Text and bytes from the browser come through one handoff, so take_handoff() has to follow the
 * call that filled it before another does.
 */
#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/files/config_file.h"
#include "base/platform/files.h"
#include "base/platform/text.h"

// The browser's side of each call is in host.js (Module.ornix.host). Calls marked async
// suspend the program until their promise settles; the page queues what happens meanwhile.

// clang-format off
EM_ASYNC_JS(void, web_start, (), { await Module.ornix.host.start(); });
EM_ASYNC_JS(void, web_wait, (int ms), { await Module.ornix.host.wait(ms); });
EM_JS(int, web_take_event, (int* fields), { return Module.ornix.host.takeEvent(fields); });
EM_JS(int, web_handoff_size, (), { return Module.ornix.host.handoff.length; });
EM_JS(void, web_handoff_copy, (char* to), { Module.ornix.host.takeHandoff(to); });
EM_JS(void, web_wake_after, (int ms), { Module.ornix.host.wakeAfter(ms); });
EM_ASYNC_JS(int, web_serial_open, (const char* device, int baud, int data_bits, int stop_bits,
                                   int parity, int hardware_flow, int buffer_size), {
    return await Module.ornix.host.serialOpen(UTF8ToString(device), baud, data_bits, stop_bits,
                                              parity, hardware_flow, buffer_size);
});
EM_ASYNC_JS(void, web_serial_close, (), { await Module.ornix.host.serialClose(); });
EM_JS(int, web_serial_write, (int generation, const char* bytes, int size), {
    return Module.ornix.host.serialWrite(generation, HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, web_serial_discard, (int generation), { Module.ornix.host.serialDiscard(generation); });
EM_JS(void, web_ports, (), { Module.ornix.host.describePorts(); });
EM_ASYNC_JS(int, web_open_file, (const char* filter, int limit), {
    return await Module.ornix.host.openFile(UTF8ToString(filter), limit);
});
EM_JS(void, web_picked_bytes, (), { Module.ornix.host.pickedBytes(); });
EM_ASYNC_JS(int, web_save_begin, (const char* suggested), {
    return await Module.ornix.host.saveBegin(UTF8ToString(suggested));
});
EM_JS(void, web_save_deliver, (const char* bytes, int size), {
    Module.ornix.host.saveDeliver(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, web_ask, (const char* text), { Module.ornix.host.ask(UTF8ToString(text)); });
EM_JS(void, web_ended, (), { Module.ornix.host.ended(); });
// clang-format on

namespace ornix::hosts {

namespace fs = std::filesystem;
using base::PortError;

namespace {

// Whether t is at or before now on the wrapping clock.
bool reached(std::uint32_t t, std::uint32_t now) {
    // The difference wraps at 32 bits and is read as signed, so the order holds across the wrap
    // while the two times are less than 2^31 ms (about 24 days) apart: t = 0xFFFFFFF0 and now =
    // 0x10 give -32, so t is reached.
    return static_cast<std::int32_t>(t - now) <= 0;
}

// A name the browser gave a file, as a file of the files folder: its last part only.
fs::path file_name(const std::string& given) {
    // "a/b.ini" becomes "b.ini". An empty name or a dot name would mean the folder itself or its
    // parent, so "file" takes its place.
    fs::path name = fs::path(given).filename();
    if (name.empty() || name == "." || name == "..") name = "file";
    return name;
}

// The name the save picker or download proposes.
constexpr const char* kSuggestedName = "tracker.ini";

}  // namespace

std::string take_handoff() {
    // The size is asked for first, as the string must have its full length before the page copies
    // into it.
    std::string bytes(static_cast<std::size_t>(web_handoff_size()), '\0');
    web_handoff_copy(bytes.data());
    return bytes;
}

// --- WebSerialPort ---

void WebSerialPort::set_device(const std::string& device) {
    // device_ decides is_virtual() and names the port in the errors, so it stays fixed while the
    // port is open.
    if (open_) throw PortError(device_ + ": the device of an open port cannot change");
    device_ = device;
}

void WebSerialPort::set_settings(const std::string& settings) {
    // Parsed before the text is stored: if the parse throws, the settings and their text both keep
    // their old values and still agree.
    settings_ = base::parse_serial_settings(settings);
    settings_text_ = settings;
}

void WebSerialPort::open() {
    if (open_) throw PortError(device_ + ": already open");
    input_.clear();
    // The virtual tracker needs no call to the browser and skips the framing checks below; of the
    // settings, its writes use the baud rate alone.
    if (is_virtual()) {
        open_ = virtual_open_ = true;
        lost_ = false;
        return;
    }
    // A later check overwrites an earlier one, so a single reason is reported: mark parity with 5
    // data bits gives "5 data bits".
    std::string lacking;
    if (settings_.parity == base::Parity::Mark || settings_.parity == base::Parity::Space)
        lacking = "mark or space parity";
    if (settings_.stop_bits == base::StopBits::OneAndHalf) lacking = "1.5 stop bits";
    if (settings_.data_bits != 7 && settings_.data_bits != 8)
        lacking = std::to_string(settings_.data_bits) + " data bits";
    if (!lacking.empty()) throw PortError(device_ + ": the browser cannot set " + lacking);
    host_.pause();
    const int generation = web_serial_open(device_.c_str(), settings_.baud, settings_.data_bits,
                                           settings_.stop_bits == base::StopBits::Two ? 2 : 1,
                                           static_cast<int>(settings_.parity),
                                           handshaking_ >= 2 ? 1 : 0, in_buffer_size_);
    // A result above zero is the generation of this opening; otherwise the reason is in the
    // handoff. The state is set only after this test, so a failed open leaves the port closed.
    if (generation <= 0) throw PortError(device_ + ": " + take_handoff());
    generation_ = generation;
    open_ = true;
    virtual_open_ = false;
    lost_ = false;
}

void WebSerialPort::close() {
    if (!open_) return;
    // Cleared before pause(), so that before_pause already sees the port as closed and a second
    // close() returns at once.
    open_ = false;
    input_.clear();
    if (virtual_open_) {
        virtual_open_ = false;
        // Replies still on their way are dropped, and next_reply_at() has nothing left to wait
        // for.
        replies_.clear();
        return;
    }
    host_.pause();
    web_serial_close();
}

void WebSerialPort::write(std::string_view bytes) {
    if (!open_) {
        // A dialogue that writes on after a loss learns why the port closed.
        throw PortError(device_ +
                        (lost_ ? ": the device has gone away" : ": the port is not open"));
    }
    if (virtual_open_) {
        // Each reply carries the time at which it is complete. It is only queued here, and
        // deliver_replies() raises its receive event later, never from inside the write.
        for (auto& reply : tracker_->write(bytes, settings_.baud, host_.now_ms()))
            replies_.push_back(std::move(reply));
        return;
    }
    // This call does not suspend the program; a nonzero result means that the reason is in the
    // handoff.
    if (web_serial_write(generation_, bytes.data(), static_cast<int>(bytes.size())) != 0)
        throw PortError(device_ + ": " + take_handoff());
}

std::string WebSerialPort::read_all() {
    // The exchange leaves the buffer empty, so each byte is returned once.
    return std::exchange(input_, {});
}

void WebSerialPort::discard_input() {
    input_.clear();
    // What the page has queued and not handed over yet is input too.
    if (open_ && !virtual_open_) web_serial_discard(generation_);
}

void WebSerialPort::take_data(int generation, std::string_view bytes) {
    // Events can still be queued from an earlier opening: if this one is generation 5, data marked
    // 4 is dropped. The same test guards take_loss().
    if (!open_ || virtual_open_ || generation != generation_) return;
    input_.append(bytes);
    // Raised after the append, so the handler finds the bytes in read_all().
    if (on_comm) on_comm(base::kEventReceive);
}

void WebSerialPort::take_loss(int generation, const std::string&) {
    if (!open_ || virtual_open_ || generation != generation_) return;
    // Closed before the event is raised, so the handler finds a closed port. lost_ then makes
    // write() say that the device has gone away, until the next successful open().
    close();
    lost_ = true;
    if (on_comm) on_comm(base::kEventDeviceLost);
}

std::optional<std::uint32_t> WebSerialPort::next_reply_at() const {
    if (replies_.empty()) return std::nullopt;
    // Only the front counts, as replies are delivered in the order in which they were queued.
    return replies_.front().at_ms;
}

bool WebSerialPort::deliver_replies(std::uint32_t now_ms) {
    bool delivered = false;
    // One reply at a time: the receive event may close the port or write again.
    while (!replies_.empty() && reached(replies_.front().at_ms, now_ms)) {
        // Moved out and popped before on_comm, because close() clears replies_ and write() adds to
        // it.
        std::string bytes = std::move(replies_.front().bytes);
        replies_.pop_front();
        input_ += bytes;
        delivered = true;
        if (on_comm) on_comm(base::kEventReceive);
    }
    return delivered;
}

// --- WebHost ---

WebHost::WebHost(fs::path files_folder) : files_folder_(std::move(files_folder)) {
    // Chosen and saved files show by their names alone, as the browser gives them.
    fs::create_directories(files_folder_);
    // Needs the folder to exist. From here on the bare names that the dialogs return resolve
    // inside it.
    fs::current_path(files_folder_);
}

void WebHost::start() {
    web_start();
}

std::uint32_t WebHost::now_ms() {
    // Goes through 64 bits because converting a double beyond the 32-bit range directly is
    // undefined; the outer cast then does the wrapping.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void WebHost::pause() {
    if (before_pause) before_pause();
}

void WebHost::process_events_until(std::uint32_t deadline_ms) {
    // Returns as soon as anything has run, even long before the deadline, so that the caller can
    // look at its own condition again. A caller that wants the full time has to call repeatedly.
    const bool ran = run_events();
    if (serial_.deliver_replies(now_ms()) || ran) return;
    std::uint32_t until = deadline_ms;
    // Sleeps to the earlier of the two: with the deadline 500 ms away and a reply due in 120 ms,
    // the wait is 120 ms.
    if (auto reply = serial_.next_reply_at(); reply && !reached(until, *reply)) until = *reply;
    const auto left = static_cast<std::int32_t>(until - now_ms());
    // A deadline already reached gives zero or less: the wait is skipped, but events and replies
    // are still taken once more below.
    if (left > 0) {
        pause();
        web_wait(left);
    }
    run_events();
    serial_.deliver_replies(now_ms());
}

bool WebHost::run_events() {
    bool ran = false;
    int fields[3];
    // Kind 0 means that the queue is empty. The handoff is taken before run(), since a handler may
    // call the page for something else. A handler may also wait and so enter this loop again,
    // which works because each call has its own fields.
    while (const int kind = web_take_event(fields)) {
        run(PageEvent{kind, fields[0], fields[1], fields[2], take_handoff()});
        ran = true;
    }
    return ran;
}

void WebHost::run(const PageEvent& event) {
    switch (static_cast<EventKind>(event.kind)) {
        case EventKind::serial_data:
            serial_.take_data(event.a, event.data);
            return;
        case EventKind::serial_lost:
            serial_.take_loss(event.a, event.data);
            return;
        case EventKind::tick:
            // The event only wakes the program; the callers of run_events() deliver the due
            // replies right after it.
            return;
        case EventKind::answered: {
            // Emptied before the call, so that the answer may ask the next question: ask_yes_no()
            // refuses while answering_ is set.
            auto answered = std::exchange(answering_, nullptr);
            if (answered) answered(event.a != 0);
            // What the answer did shows as a click's effects do.
            if (after_page_event) after_page_event();
            return;
        }
        // A failed save and the page's own kinds leave the switch here and go to on_page_event.
        default:
            break;
    }
    if (on_page_event) on_page_event(event);
    deliver_saved_file();
    if (after_page_event) after_page_event();
}

bool WebHost::run_queued() {
    if (ended_) return false;
    try {
        // terminate() throws from inside a handler, and the exception unwinds through run() to the
        // catch below. Once ended_ is set, later calls return before taking any event.
        run_events();
        serial_.deliver_replies(now_ms());
    } catch (const Terminated&) {
        ended_ = true;
        return false;
    }
    pause();
    // A reply of the virtual tracker still on its way arrives while the program is idle too.
    if (auto reply = serial_.next_reply_at()) {
        // A reply that came due since the delivery above gives a negative rest, which becomes 0.
        web_wake_after(std::max(0, static_cast<std::int32_t>(*reply - now_ms())));
    }
    return true;
}

std::vector<base::PortInfo> WebHost::list_ports() {
    std::vector<base::PortInfo> ports;
    if (serial_.offers_virtual_tracker()) {
        const std::string device(WebSerialPort::kVirtualDevice);
        ports.push_back({.name = device, .device = device, .description = "Virtual tracker"});
    }
    // "name TAB description" lines, in the order the browser grants them.
    web_ports();
    const std::string lines = take_handoff();
    for (std::size_t start = 0; start < lines.size();) {
        // Without a final newline find() gives npos, which min() turns into the end of the text;
        // start then passes the size and the loop ends.
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        const std::string line = lines.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        // A line without a tab is all name, since substr(0, npos) takes the whole of it.
        const std::string name = line.substr(0, tab);
        ports.push_back({.name = name,
                         .device = name,
                         .description = tab == std::string::npos ? "" : line.substr(tab + 1)});
        start = end + 1;
    }
    return ports;
}

base::FileDialogResult WebHost::open_dialog(const base::FileDialogRequest& request) {
    // Serves once: the exchange clears the prepared answer, so the dialog after it asks the user.
    if (open_answer_) return std::exchange(open_answer_, std::nullopt);
    pause();
    // A file beyond the settings file limit comes a byte over it: the load refuses it as
    // too large without the browser copying all of it.
    if (!web_open_file(base::to_utf8(request.filter).c_str(),
                       static_cast<int>(app::kSettingsFileLimit + 1))) {
        return std::nullopt;
    }
    // The name must be taken before web_picked_bytes(), which puts the content in the same
    // handoff.
    const fs::path name = file_name(take_handoff());
    web_picked_bytes();
    // A failed copy gives the same empty answer as a picker that returned no file.
    if (base::replace_file(files_folder_ / name, take_handoff())) return std::nullopt;
    return name;
}

base::FileDialogResult WebHost::save_dialog(const base::FileDialogRequest& request) {
    std::string suggested = base::to_utf8(fs::path(request.initial_name).filename().u16string());
    if (suggested.empty()) suggested = kSuggestedName;
    pause();
    if (!web_save_begin(suggested.c_str())) return std::nullopt;
    const fs::path name = file_name(take_handoff());
    std::error_code ec;
    // With an older file of this name gone, deliver_saved_file() finds one only if the program has
    // written it since. A missing file is no error here, so ec is ignored.
    fs::remove(files_folder_ / name, ec);
    pending_save_ = name;
    return name;
}

void WebHost::deliver_saved_file() {
    if (!pending_save_) return;
    // Only the event that asked for the name can have saved it.
    const fs::path file = files_folder_ / *std::exchange(pending_save_, std::nullopt);
    std::string bytes;
    // Also returns here when no file was written after the dialog; pending_save_ is already
    // cleared, so later events do not try again.
    if (base::read_regular_file(file, app::kSettingsFileLimit, bytes)) return;
    web_save_deliver(bytes.data(), static_cast<int>(bytes.size()));
    std::error_code ec;
    fs::remove(file, ec);
}

void WebHost::ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) {
    // One question at a time: the page has one dialog.
    if (answering_) {
        // Refused within this call, so the second caller gets its answer without an event.
        answered(false);
        return;
    }
    answering_ = std::move(answered);
    web_ask(base::to_utf8(text).c_str());
}

void WebHost::terminate() {
    // The port is closed and the last state shown before the throw, because run_queued() returns
    // from its catch without calling pause().
    serial_.close();
    pause();
    web_ended();
    throw Terminated{};
}

}  // namespace ornix::hosts
