#include "programming/dialogues.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "config/layout.h"
#include "config/records.h"
#include "config/values.h"
#include "files/file_actions.h"
#include "link/serial_control.h"
#include "platform/text.h"

namespace ornix::programming {

namespace {

using app::MainWindow;
using app::Program;
using link::WaitMilliseconds;
using toolkit::CheckBox;

constexpr std::u16string_view kReadCaption = u"Read Config";
constexpr std::u16string_view kStopCaption = u"Stop";
constexpr std::u16string_view kCrLf = u"\r\n";
constexpr std::u16string_view kConnectionFails = u"Connection fails";
constexpr std::u16string_view kWriteFailure = u"Write failure , Please try again !";
// Wakes the tracker's loader at 4800 baud.
constexpr std::string_view kPreamble{"\xAA\x55\x00", 3};
constexpr int kConnectAttempts = 30;
constexpr int kDispAttempts = 5;

// ---- Read Config ----

// The volume sliders start at 1: "nothing" rests at their lowest position.
void reset_slider(toolkit::Slider& slider) {
    slider.set_value(std::max(0, slider.min()));
}

// Every click on Command1 clears the fields a read will fill, in this order, each with its
// usual reactions.
void reset_editor(MainWindow& w) {
    w.Text1.set_text(u"");
    for (auto* box : {&w.Combo5, &w.Combo1, &w.Combo9, &w.Combo10, &w.Combo11, &w.Combo12,
                      &w.Combo13, &w.Combo18}) {
        box->set_text(u"");
    }
    w.Text4.set_text(u"");
    w.Check1.set_value(CheckBox::clear);
    w.Text6.set_text(u"");
    w.Text7.set_text(u"");
    w.Check2.set_value(CheckBox::clear);
    w.Check3.set_value(CheckBox::clear);
    w.Combo8.set_enabled(false);
    w.Combo3.set_text(u"");
    w.Text10.set_text(u"");
    w.Option2.set_value(0, true);
    w.Check4.set_value(CheckBox::clear);
    w.Combo6.set_text(u"");
    w.Combo4.set_text(u"");
    w.Check5.set_value(CheckBox::clear);
    for (auto* box : {&w.Text8, &w.Text9, &w.Text11, &w.Text12, &w.Text13, &w.Text14, &w.Text15}) {
        box->set_text(u"");
    }
    w.Check7.set_value(CheckBox::clear);
    w.Check8.set_value(CheckBox::clear);
    w.Option1.set_value(0, false);
    // Together with the selection above, this leaves "Decode Output" with no button selected.
    w.Option2.set_value(0, false);
    reset_slider(w.Slider2);
    reset_slider(w.Slider1);
    w.Slider3.set_value(1);
    for (auto* box : {&w.Check9, &w.Check10, &w.Check11, &w.Check12, &w.Check13, &w.Check16}) {
        box->set_value(CheckBox::clear);
    }
    w.Text16.set_text(u"");
    w.Text16.set_enabled(false);
    w.Check14.set_enabled(false);
    w.Text17.set_text(u"");
    w.Check15.set_value(CheckBox::clear);
    w.Check6.set_value(CheckBox::clear);
    w.Text2.set_text(u"!3035.00N/11417.00ErPHG1010");
    w.Text2.set_enabled(false);
    w.Command1.set_enabled(true);
    w.Text3.set_text(u"");
}

// The port text a read stores: "COMn" as typed, a device path on POSIX, anything else COM1.
bool usable_port_text(std::u16string_view text) {
#ifndef _WIN32
    if (text.starts_with(u"/")) return true;
#endif
    return text.starts_with(u"COM");
}

// How a read ends: through its closing step, with or without the records, or where it is (a
// Stop already closed the port and restored the button).
enum class ReadEnd { finish, success, stopped };

// A nested click on Command1 has put the caption back.
bool stop_pressed(const MainWindow& w) {
    return w.Command1.caption() == kReadCaption;
}

// A Stop, or Exit answered No, closed the port under the read.
bool interrupted(Program& p) {
    return stop_pressed(p.window) || !p.host.serial().is_open();
}

// The port was closed under the read by anything but Stop: the device went away, or Exit was
// answered No. Records still on their way are lost with it.
bool port_lost(Program& p) {
    return !p.host.serial().is_open() && !stop_pressed(p.window);
}

// "Connection fails" on a line of its own below the status.
void append_connection_fails(MainWindow& w) {
    if (!w.Label19.caption().ends_with(kCrLf)) w.append_status(kCrLf);
    w.append_status(kConnectionFails);
}

ReadEnd end_interrupted(MainWindow& w) {
    append_connection_fails(w);
    return stop_pressed(w) ? ReadEnd::stopped : ReadEnd::finish;
}

// DISP until a record 00 or 02 has arrived, five requests at most.
ReadEnd request_records(Program& p) {
    MainWindow& w = p.window;
    w.show_status(u"Connection is successful" + std::u16string(kCrLf));
    w.ConfigReceived = 0;
    for (w.DispAttempt = 1; w.DispAttempt <= kDispAttempts; ++w.DispAttempt) {
        // Never write DISP to a port closed under the read.
        if (interrupted(p)) return end_interrupted(w);
        link::send(p, u"\r\nDISP\r\n");
        WaitMilliseconds(p, 500);
        if (w.ConfigReceived == 1) {
            if (port_lost(p)) return end_interrupted(w);
            w.show_status(u"Read successfully");
            w.Command2.set_enabled(true);
            break;
        }
        w.append_status(u"Read Error..Again  try  read..........");
    }
    bool received = w.ConfigReceived == 1;
    w.SetupAcknowledged = 0;
    // The rest of the records arrive in this wait.
    WaitMilliseconds(p, 500);
    if (received && port_lost(p)) {
        // Not every record may have come: nothing to write back from.
        w.Command2.set_enabled(false);
        return end_interrupted(w);
    }
    return received ? ReadEnd::success : ReadEnd::finish;
}

// SETUP every 500 ms while the user restarts the tracker, until it answers with an SE line.
ReadEnd handshake(Program& p) {
    MainWindow& w = p.window;
    for (w.ConnectAttempt = 1;; ++w.ConnectAttempt) {
        // Gone under the read: the remaining attempts could only wait.
        if (port_lost(p)) return end_interrupted(w);
        w.show_status(u"Please restart ORNIX......Connection " + config::decimal(w.ConnectAttempt) +
                      u"/30Times......");
        if (p.host.serial().is_open()) link::send(p, u"\r\nSETUP\r\n");
        if (w.ConnectAttempt >= kConnectAttempts) {
            append_connection_fails(w);
            return ReadEnd::finish;
        }
        if (stop_pressed(w)) return end_interrupted(w);
        if (w.SetupAcknowledged == 1) return request_records(p);
        WaitMilliseconds(p, 500);
    }
}

// Waits, and tells whether the read may go on writing.
bool pause_read(Program& p, std::uint32_t ms) {
    WaitMilliseconds(p, ms);
    return !interrupted(p);
}

// The preamble at 4800 baud, then the handshake at 9600.
ReadEnd connect(Program& p) {
    auto& port = p.host.serial();
    if (!link::start_or_report(p, link::Speed::baud4800)) return ReadEnd::finish;
    if (!pause_read(p, 100)) return end_interrupted(p.window);
    link::send(p, kCrLf);
    port.write(kPreamble);
    link::send(p, kCrLf);
    if (!pause_read(p, 300)) return end_interrupted(p.window);
    port.write(kPreamble);
    if (!pause_read(p, 300)) return end_interrupted(p.window);
    port.close();
    if (!link::start_or_report(p, link::Speed::baud9600)) return ReadEnd::finish;
    return handshake(p);
}

void stop_read(Program& p) {
    p.window.Command1.set_caption(std::u16string(kReadCaption));
    p.host.serial().close();
    p.window.Command1.set_enabled(true);
}

void finish_read(Program& p) {
    if (p.host.serial().is_open()) p.host.serial().close();
    p.window.Command1.set_enabled(true);
    p.window.Command1.set_caption(std::u16string(kReadCaption));
    p.window.line_buffer.clear();
}

void read_config(Program& p) {
    MainWindow& w = p.window;
    reset_editor(w);
    w.ConfigReceived = 0;
    w.TxtDisp.set_text(u"");
    w.SetupAcknowledged = 0;
    WaitMilliseconds(p, 100);
    // An open port means a read (or the GPRS page) holds it: this click stops.
    if (p.host.serial().is_open()) {
        stop_read(p);
        return;
    }

    w.Command1.set_caption(std::u16string(kStopCaption));
    w.Command2.set_enabled(false);
    if (!usable_port_text(w.CmbCommPort.text())) w.CmbCommPort.set_text(u"COM1");
    link::store_port_settings(p, w.CmbCommPort.text());
    ReadEnd end = ReadEnd::finish;
    try {
        end = connect(p);
    } catch (const platform::PortError& error) {
        // The device went away or refused a write.
        append_connection_fails(w);
        w.append_status(std::u16string(kCrLf) + platform::from_utf8(error.what()));
    }
    if (end == ReadEnd::stopped) return;
    finish_read(p);
    if (end == ReadEnd::success) files::write_backup(p);
}

// ---- Write Config ----

const toolkit::ComboBox& path_box(const MainWindow& w, int key) {
    return key == 25 ? w.Combo1 : key == 26 ? w.Combo10 : w.Combo12;
}

// A path record without element is the short line "2n=0" with LF alone.
bool empty_path_record(const std::vector<std::u16string>& writes) {
    return writes.size() == 1 && writes.front().size() == 5 && writes.front().ends_with(u"=0\n");
}

// What the records left to the status line: the message that stopped the write, or a note
// that goes under the result.
struct WriteReport {
    std::optional<std::u16string> stop;
    std::optional<std::u16string> note;
};

WriteReport send_records(Program& p) {
    MainWindow& w = p.window;
    WriteReport report;
    for (const config::RecordLayout* row : config::write_order()) {
        const int key = row->key;
        if (auto message = row->check ? row->check(w) : std::nullopt) {
            // The tracker gets a neutral offset record rather than none.
            if (key == 14) link::send(p, u"14=0PP\r\n");
            report.stop = std::move(message);
            return report;
        }
        auto writes = config::encode_record(w, key, config::Form::tracker);
        if (key == 28 && writes.empty()) report.note = config::check_mic_e_message(w);
        for (const auto& text : writes) link::send(p, text);
        if ((key == 25 || key == 26 || key == 27) && empty_path_record(writes)) {
            w.TxtDisp.set_text(path_box(w, key).text());
        }
        if (auto ms = row->pause_after(writes)) WaitMilliseconds(p, ms);
    }
    return report;
}

void end_write(Program& p, std::u16string status) {
    p.window.show_status(std::move(status));
    p.window.Command1.set_enabled(true);
    p.window.Command2.set_enabled(true);
    if (p.host.serial().is_open()) p.host.serial().close();
}

void write_config(Program& p) {
    MainWindow& w = p.window;
    auto& port = p.host.serial();
    w.WriteAcknowledged = 0;
    w.Command1.set_enabled(false);
    w.Command2.set_enabled(false);
    try {
        // A port someone else holds open (the GPRS page) is used as it is.
        if (!port.is_open()) port.open();
    } catch (const platform::PortError& error) {
        end_write(p, link::port_error_text(platform::from_utf8(port.device()), error));
        return;
    }
    WriteReport report;
    try {
        w.show_status(u"Writing ...... ");
        link::send(p, kCrLf);
        report = send_records(p);
    } catch (const platform::PortError& error) {
        // Closed under the write (Exit answered No) or the device went away.
        end_write(p, std::u16string(kWriteFailure) + std::u16string(kCrLf) +
                         platform::from_utf8(error.what()));
        return;
    }
    if (report.stop) {
        end_write(p, std::move(*report.stop));
        return;
    }
    std::u16string result(kWriteFailure);
    if (w.WriteAcknowledged == 1) {
        result = u"Write successful !";
        w.WriteAcknowledged = 0;
    }
    if (report.note) result += std::u16string(kCrLf) + *report.note;
    end_write(p, std::move(result));
    w.line_buffer.clear();
}

}  // namespace

void install(Program& p) {
    p.window.Command1.on_click.connect([&p] { read_config(p); });
    // Load Default enables Command2 again inside a write's pauses; a second write there would
    // interleave its records with the first one's.
    auto writing = std::make_shared<bool>(false);
    p.window.Command2.on_click.connect([&p, writing] {
        if (*writing) return;
        *writing = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{*writing};
        write_config(p);
    });
}

}  // namespace ornix::programming
