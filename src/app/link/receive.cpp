/*
 * Turns the bytes from the port into characters, collects them into the link's line buffer and
 * acts on the line after every byte, not only at its end. A line end first marks a whole record as
 * arrived and then empties the buffer. The flags and bits raised in LinkSession are how the rest
 * of the program learns what the tracker answered, while the values go straight into the window's
 * fields.
 */
#include "app/link/receive.h"

#include "app/link/apply.h"
#include "app/link/link_session.h"
#include "app/window/main_window.h"
#include "base/platform/text.h"
#include "domain/gprs/replies.h"
#include "domain/records/layout.h"

namespace ornix::app {

namespace {

bool starts_with(const std::u16string& line, char16_t a, char16_t b) {
    return line.size() >= 2 && line[0] == a && line[1] == b;
}

// Only the values found in the line are written; the other fields keep their text. Once a marker
// is in the line, this runs again for each further byte, so a value grows in its field as it
// arrives.
void assign_gprs_replies(const LineBuffer& line, MainWindow& w) {
    if (!line.may_hold_gprs_reply()) return;
    domain::GprsReplyValues values = domain::recognise_gprs_replies(line.text());
    if (values.callsign) w.gprs_callsign.set_text(*values.callsign);
    if (values.ssid) w.gprs_ssid.set_text(*values.ssid);
    if (values.passcode) w.passcode.set_text(*values.passcode);
    if (values.server) w.server.set_text(*values.server);
    if (values.port) w.server_port.set_text(*values.port);
    if (values.apn) w.apn.set_text(*values.apn);
    if (values.apn_user) w.apn_user.set_text(*values.apn_user);
    if (values.apn_password) w.apn_password.set_text(*values.apn_password);
}

bool is_digit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// A line that ends here and is a record "KK=..." has arrived whole: marked for the read's
// completeness, and counted for its progress.
void note_record(LinkSession& link, MainWindow& w) {
    const std::u16string& line = link.line_buffer.text();
    if (line.size() < 3 || !is_digit(line[0]) || !is_digit(line[1]) || line[2] != u'=') return;
    // "02=" gives 0 * 10 + 2 = 2 and so sets bit 2. Two digits reach 99, hence the bound before
    // the shift.
    const int key = (line[0] - u'0') * 10 + (line[1] - u'0');
    if (key < domain::record_key_count()) link.records_arrived |= std::uint64_t{1} << key;
    constexpr std::u16string_view kStep = u"Records received";
    // The count goes on only while this step is the one showing; after another step it starts
    // again at 1.
    w.show_progress(kStep, w.progress.step == kStep ? w.progress.done + 1 : 1,
                    domain::record_key_count());
}

// The record is applied before the "OK" test because that test empties the line, which also leaves
// nothing for the GPRS search after it.
void dispatch(LinkSession& link, MainWindow& w) {
    apply_received_line(link, w);
    if (starts_with(link.line_buffer.text(), u'S', u'E')) link.setup_acknowledged = 1;
    if (starts_with(link.line_buffer.text(), u'O', u'K')) {
        link.write_acknowledged = 1;
        // What follows the "OK" starts a new line.
        link.line_buffer.clear();
    }
    assign_gprs_replies(link.line_buffer, w);
}

}  // namespace

void receive_bytes(LinkSession& link, MainWindow& w, std::string_view bytes) {
    // A count rather than a flag, so that a nested call does not end the outer one's state; the
    // destructor lowers it even when a field's reaction throws.
    struct Receiving {
        MainWindow& w;
        explicit Receiving(MainWindow& window) : w(window) { ++w.receiving; }
        ~Receiving() { --w.receiving; }
    } receiving(w);
    for (char byte : bytes) {
        const char16_t ch = base::byte_to_char(static_cast<std::uint8_t>(byte));
        const char16_t shown =
            base::byte_to_char(static_cast<std::uint8_t>(link.monitor_mask.next(byte)));
        if (w.tabs.current_page() == 1) {
            w.gprs_monitor.append_text(std::u16string_view(&shown, 1));
        }
        if (ch == u'\n' || ch == u'\r') {
            // Must come before the clear, which removes the line it examines. For CR LF the LF
            // finds an empty line and notes nothing, so the record counts once.
            note_record(link, w);
            link.line_buffer.clear();
        } else {
            link.line_buffer.push_back(ch);
        }
        dispatch(link, w);
    }
}

}  // namespace ornix::app
