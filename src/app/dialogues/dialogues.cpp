#include "app/dialogues/dialogues.h"

#include <bit>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/dialogues/verify.h"
#include "app/files/config_file.h"
#include "app/files/file_actions.h"
#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "app/window/editor_snapshot.h"
#include "app/window/reactions.h"
#include "app/window/unset_fields.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"
#include "domain/records/values.h"

namespace ornix::app {

namespace {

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

// Every click on read_button clears the fields a read will fill, in order, each with its usual
// reactions.
void reset_editor(MainWindow& w) {
    domain::set_editor_fields(w, &domain::EditorField::reset);
}

// The port text a read stores: "COMn" as typed, a device path on POSIX, anything else COM1.
// An empty box names no port at all.
bool usable_port_text(std::u16string_view text) {
#ifndef _WIN32
    if (text.starts_with(u"/")) return true;
#endif
    return text.starts_with(u"COM");
}

// Text on a line of its own below the status.
void append_line(MainWindow& w, std::u16string_view text) {
    if (text.empty()) return;
    if (!w.status_line.caption().empty() && !w.status_line.caption().ends_with(kCrLf)) {
        w.append_status(kCrLf);
    }
    w.append_status(text);
}

// The records a write sends back, which a read must have brought: all the tracker reports but
// those of features its model lacks.
std::vector<std::u16string> missing_records(const LinkSession& link, const MainWindow& w) {
    std::vector<std::u16string> missing;
    for (const domain::RecordLayout* row : domain::write_order()) {
        if (domain::required_on_read(*row, w) && !link.record_arrived(row->key)) {
            missing.push_back(domain::decimal(row->key / 10) + domain::decimal(row->key % 10));
        }
    }
    return missing;
}

int records_count(const LinkSession& link) {
    return std::popcount(link.records_arrived);
}

// After the first record the rest are still on their way: the port stays open while they keep
// coming, this many waits of 500 ms at most beyond the one every read makes.
constexpr int kMoreRecordWaits = 10;

// DISP until a record 00 or 02 has arrived, five requests at most; then the rest of the
// records.
Outcome request_records(Exchange& ex) {
    MainWindow& w = ex.program.window;
    LinkSession& link = ex.program.link;
    w.show_status(u"Connection is successful" + std::u16string(kCrLf));
    link.config_received = 0;
    bool received = false;
    for (link.disp_attempt = 1; link.disp_attempt <= kDispAttempts; ++link.disp_attempt) {
        w.show_progress(u"Asking for the records: request", link.disp_attempt, kDispAttempts);
        ex.send(u"\r\nDISP\r\n");
        ex.wait(500);
        if (link.config_received == 1) {
            received = true;
            break;
        }
        w.append_status(u"Read Error..Again  try  read..........");
    }
    link.setup_acknowledged = 0;
    // The rest of the records arrive in this wait, or in the next ones while they keep coming.
    ex.wait(500);
    if (!received) return Outcome::failed(u"no record after DISP");
    for (int more = 0; more < kMoreRecordWaits && !missing_records(link, w).empty(); ++more) {
        const int before = records_count(link);
        ex.wait(500);
        if (records_count(link) == before) break;
    }
    if (auto missing = missing_records(link, w); !missing.empty()) {
        return Outcome::incomplete(std::move(missing));
    }
    return Outcome::success();
}

// How far a read came with the tracker.
struct ReadProgress {
    bool setup_sent = false;      // the handshake began
    bool setup_answered = false;  // an SE line answered it
};

// SETUP every 500 ms while the user restarts the tracker, until it answers with an SE line.
Outcome handshake(Exchange& ex, ReadProgress& progress) {
    MainWindow& w = ex.program.window;
    LinkSession& link = ex.program.link;
    progress.setup_sent = true;
    for (link.connect_attempt = 1;; ++link.connect_attempt) {
        w.show_status(u"Please restart ORNIX......Connection " +
                      domain::decimal(link.connect_attempt) + u"/30Times......");
        w.show_progress(u"Handshake attempt", link.connect_attempt, kConnectAttempts);
        ex.send(u"\r\nSETUP\r\n");
        if (link.connect_attempt >= kConnectAttempts) {
            append_line(w, kConnectionFails);
            return Outcome::failed(std::u16string(kConnectionFails));
        }
        if (link.setup_acknowledged == 1) {
            progress.setup_answered = true;
            return request_records(ex);
        }
        ex.wait(500);
    }
}

// The preamble at 4800 baud, then the handshake at 9600.
Outcome read_from_tracker(Exchange& ex, ReadProgress& progress) {
    Program& p = ex.program;
    MainWindow& w = p.window;
    w.read_button.set_caption(std::u16string(kStopCaption));
    w.write_button.set_enabled(false);
    if (w.com_port.text().empty()) {
        w.show_status(std::u16string(kChoosePortFirst));
        return Outcome::failed(std::u16string(kChoosePortFirst));
    }
    if (!usable_port_text(w.com_port.text())) w.com_port.set_text(u"COM1");
    store_port_settings(p, w.com_port.text());
    ex.start(Speed::baud4800);
    ex.wait(100);
    ex.send(kCrLf);
    ex.write(kPreamble);
    ex.send(kCrLf);
    ex.wait(300);
    ex.write(kPreamble);
    ex.wait(300);
    p.host.serial().close();
    ex.start(Speed::baud9600);
    return handshake(ex, progress);
}

// The editor as a read found it: put back unless the read brings the tracker's
// configuration, and kept in backups once it has, when it held edits.
struct BeforeRead {
    explicit BeforeRead(Program& p) : editor(p.window) {
        if (editor_modified(p)) edits = file_bytes(p.window);
    }
    EditorSnapshot editor;
    std::optional<std::string> edits;  // the file form
};

// What to check when no tracker answered the handshake (nothing did, or something else did);
// one line, below the two the read leaves.
constexpr std::u16string_view kNoTrackerAnswered =
    u"No tracker answered: check the port and cable, switch the tracker off and on when asked, try "
    u"ornixcfg detect";

// The status line, Write Config and the backups, from how the read ended. A read that brought
// no configuration leaves the editor as it was before the click: a wrong port costs nothing.
void show_read(Program& p, const Outcome& outcome, const BeforeRead& before,
               const ReadProgress& progress) {
    MainWindow& w = p.window;
    if (p.host.serial().is_open()) p.host.serial().close();
    w.read_button.set_enabled(true);
    w.read_button.set_caption(std::u16string(kReadCaption));
    p.link.line_buffer.clear();
    const bool replaced = outcome.ok() || outcome.kind == Outcome::Kind::incomplete;
    if (replaced) {
        note_read_reset(w, p.link.records_arrived);
        w.read_incomplete = !outcome.ok();
        w.write_button.set_enabled(outcome.ok());
        enable_write_when_set(w);
    } else {
        before.editor.restore(w);
    }
    switch (outcome.kind) {
        case Outcome::Kind::success:
            w.show_status(u"Read successfully");
            break;
        case Outcome::Kind::failed:
            // The read has said why as it went: no answer, no records, or the port.
            break;
        case Outcome::Kind::stopped:
            append_line(w, kConnectionFails);
            break;
        case Outcome::Kind::port_lost:
            append_line(w, kConnectionFails);
            append_line(w, outcome.reason);
            break;
        case Outcome::Kind::incomplete: {
            std::u16string text = u"Read incomplete, records not received:";
            for (const auto& key : outcome.missing) text += u" " + key;
            w.show_status(std::move(text));
            break;
        }
    }
    const bool unanswered = progress.setup_sent && !progress.setup_answered;
    if (unanswered &&
        (outcome.kind == Outcome::Kind::failed || outcome.kind == Outcome::Kind::stopped)) {
        append_line(w, kNoTrackerAnswered);
    }
    if (replaced && before.edits) write_backup(p, *before.edits);
    if (outcome.ok()) {
        write_backup(p);
        mark_editor_clean(p);
    }
}

}  // namespace

Outcome read_config(Program& p) {
    MainWindow& w = p.window;
    const BeforeRead before(p);
    ReadProgress progress;
    bool started = false;
    return run_exchange(
        p, &w.read_button,
        [&](Exchange& ex) {
            reset_editor(w);
            p.link.config_received = 0;
            p.link.records_arrived = 0;
            w.monitor.set_text(u"");
            p.link.setup_acknowledged = 0;
            wait_ms(p, 100);
            // An open port here is the GPRS page's: the read closes it and does not start.
            if (p.host.serial().is_open()) {
                p.host.serial().close();
                return Outcome::stopped();
            }
            started = true;
            return read_from_tracker(ex, progress);
        },
        [&](const Outcome& outcome) {
            if (started) {
                show_read(p, outcome, before, progress);
            } else {
                before.editor.restore(w);
            }
        });
}

namespace {

// ---- Write Config ----

const base::ComboBox& path_box(const MainWindow& w, int key) {
    return key == 25 ? w.path1 : key == 26 ? w.path2 : w.path3;
}

// A path record without element is the short line "2n=0" with LF alone.
bool empty_path_record(const std::vector<std::u16string>& writes) {
    return writes.size() == 1 && writes.front().size() == 5 && writes.front().ends_with(u"=0\n");
}

// What a write leaves besides its outcome: a record it left out, and whether every record went.
struct WriteNotes {
    std::optional<std::u16string> left_out;
    bool ran_to_end = false;
};

Outcome send_records(Exchange& ex, WriteNotes& notes) {
    MainWindow& w = ex.program.window;
    const auto rows = domain::write_order();
    int written = 0;
    for (const domain::RecordLayout* row : rows) {
        const int key = row->key;
        w.show_progress(u"Writing record", ++written, static_cast<int>(rows.size()));
        if (auto message = row->check ? row->check(w) : std::nullopt) {
            // The tracker gets a neutral offset record rather than none.
            if (key == 14) ex.send(u"14=0PP\r\n");
            return Outcome::failed(std::move(*message));
        }
        auto writes = domain::encode_record(w, key, domain::Form::tracker);
        if (key == 28 && writes.empty()) notes.left_out = domain::check_mic_e_message(w);
        // Only an acknowledgement after the last record sent tells that all were taken.
        if (!writes.empty()) ex.program.link.write_acknowledged = 0;
        for (const auto& text : writes) ex.send(text);
        if ((key == 25 || key == 26 || key == 27) && empty_path_record(writes)) {
            w.monitor.set_text(path_box(w, key).text());
        }
        if (auto ms = row->pause_after(writes)) ex.wait(ms);
    }
    notes.ran_to_end = true;
    LinkSession& link = ex.program.link;
    if (link.write_acknowledged != 1) return Outcome::failed(std::u16string(kWriteFailure));
    link.write_acknowledged = 0;
    return Outcome::success();
}

Outcome write_to_tracker(Exchange& ex, WriteNotes& notes) {
    Program& p = ex.program;
    MainWindow& w = p.window;
    if (auto keys = records_without_value(w); !keys.empty()) {
        return Outcome::failed(u"Write refused, no value for records " + record_keys_text(keys) +
                               u": the tracker did not report them. Load a file or the defaults "
                               u"that set them.");
    }
    p.link.write_acknowledged = 0;
    // A port someone else holds open (the GPRS page) is used as it is.
    ex.open();
    w.show_status(u"Writing ...... ");
    ex.send(kCrLf);
    return send_records(ex, notes);
}

void show_write(Program& p, const Outcome& outcome, const WriteNotes& notes) {
    MainWindow& w = p.window;
    std::u16string status;
    switch (outcome.kind) {
        case Outcome::Kind::success:
            status = u"Write successful !";
            break;
        case Outcome::Kind::failed:
            status = outcome.reason;
            break;
        case Outcome::Kind::stopped:
            status = std::u16string(kWriteFailure) + std::u16string(kCrLf) +
                     u"Stopped: the tracker may now hold a partial configuration";
            break;
        case Outcome::Kind::port_lost:
        case Outcome::Kind::incomplete:
            status = std::u16string(kWriteFailure) + std::u16string(kCrLf) + outcome.reason;
            break;
    }
    if (notes.left_out && notes.ran_to_end) status += std::u16string(kCrLf) + *notes.left_out;
    w.show_status(std::move(status));
    w.read_button.set_enabled(true);
    w.write_button.set_enabled(true);
    if (p.host.serial().is_open()) p.host.serial().close();
    // A write stopped by a check keeps what the receive side last assembled.
    if (notes.ran_to_end) p.link.line_buffer.clear();
}

void read_clicked(Program& p) {
    if (p.exchange_running()) {
        // Stop: taken once; the read ends at its next step.
        p.request_stop();
        p.window.read_button.set_enabled(false);
        return;
    }
    read_config(p);
}

void write_clicked(Program& p) {
    // What is sent, as it stands when the write starts, for a read-back to compare with.
    std::optional<SentConfiguration> sent;
    if (verify_after_write(p)) sent = sent_configuration(p.window);
    if (write_config(p).ok() && sent) read_back_and_report(p, *sent);
}

}  // namespace

Outcome write_config(Program& p) {
    WriteNotes notes;
    return run_exchange(
        p, nullptr,
        [&](Exchange& ex) {
            p.stopping_leaves =
                u"Yes stops the write: the tracker may then hold a partial "
                u"configuration";
            return write_to_tracker(ex, notes);
        },
        [&](const Outcome& outcome) { show_write(p, outcome, notes); });
}

void install_dialogues(Program& p) {
    p.window.read_button.on_click.connect([&p] { read_clicked(p); });
    p.window.write_button.on_click.connect([&p] { write_clicked(p); });
}

}  // namespace ornix::app
