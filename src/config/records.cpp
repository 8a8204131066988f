/*
 * Turns the editor's fields into numbered record lines and checks the fields that could not be
 * encoded properly. There are two forms: the tracker form is a list of writes, mostly ended by CR
 * LF, and the file form is a single line without an end. encode_record picks the form, each form
 * handles the keys where it differs, and the remaining keys go through common_value. An empty list
 * means that there is no record for the key or that a field holds a text with no code. The checks
 * return the message to show, or nullopt when the field is in order, and change nothing.
 */
#include "config/records.h"

#include "app/main_window.h"
#include "config/tables.h"
#include "config/values.h"

namespace ornix::config {

namespace {

using toolkit::CheckBox;
using toolkit::ComboBox;

const std::u16string kCrLf = u"\r\n";

// Key 4 gives "04=". The value thus starts at character 3, which RecordLayout::pause_after relies
// on.
std::u16string key_text(int key) {
    return pad_left(decimal(key), 2, u'0') + u"=";
}

// "0" for a clear box, "1" for any other value.
std::u16string flag(const CheckBox& box) {
    // A greyed box comes out as "1", so records 12 and 13 of the tracker form test for greyed
    // before they call this.
    return box.value() == CheckBox::clear ? u"0" : u"1";
}

// A value that coded_char refuses gives an empty string, not an error: the line is then one
// character short and what follows moves up.
std::u16string coded(int base, int value) {
    auto ch = coded_char(base, value);
    return ch ? std::u16string(1, *ch) : std::u16string();
}

// The SSID character; nothing when the text is not a number (a write checks this first).
std::u16string ssid_char(const ComboBox& box) {
    auto n = parse_int(box.text());
    return n ? coded(48, *n) : std::u16string();
}

// A text that is no number leaves its character out, and a latitude would then stand in the
// longitude's place. check_offsets refuses such a text before a write.
std::u16string offset_char(const ComboBox& box) {
    auto n = parse_int(box.text());
    return n ? coded(80, *n) : std::u16string();
}

bool path_set(const ComboBox& path) {
    return !path.text().empty() && path.text() != u"Non";
}

// Records 25 to 27: "0" for no element, else the padded name and its hop count.
std::vector<std::u16string> path_record(int key, const ComboBox& path, const ComboBox& hops,
                                        bool treat_disabled_as_empty, Form form) {
    std::u16string head = key_text(key);
    bool empty = !path_set(path) || (treat_disabled_as_empty && !path.enabled());
    if (empty) {
        // The tracker takes this short line with LF alone.
        return {head + u"0" + (form == Form::tracker ? u"\n" : u"")};
    }
    // The name fills six columns so that the hop count starts at character 9: "WIDE1" with 1 hop
    // on key 25 gives "25=WIDE1 1". check_path keeps longer names out of a write.
    std::u16string line = head + pad_right(path.text(), 6, u' ') + hops.text();
    return {form == Form::tracker ? line + kCrLf : line};
}

std::vector<std::u16string> encode_tracker(const app::MainWindow& w, int key);
std::vector<std::u16string> encode_file(const app::MainWindow& w, int key);

// Values that both forms share.
std::optional<std::u16string> common_value(const app::MainWindow& w, int key) {
    switch (key) {
        case 2: {
            auto d = ptt_digit(w.ptt_delay.text());
            if (!d) return std::nullopt;
            return std::u16string(1, *d);
        }
        case 3: {
            auto selected = w.decode_output.selected();
            if (!selected) return std::nullopt;
            // The selected index counts from 0 and the record from 1, so the first button gives
            // "1". With no button selected there is no record 3.
            return decimal(static_cast<int>(*selected) + 1);
        }
        case 6:
            // The symbol comes first, then its table: ">" with "/" gives ">/". Any table text
            // other than "/" is encoded as a backslash.
            return w.symbol.text() + (w.symbol_table.text() == u"/" ? u"/" : u"\\");
        case 7: {
            auto d = mode_digit(w.transmit_mode.text());
            if (!d) return std::nullopt;
            return std::u16string(1, *d);
        }
        case 8:
            return pad_left(w.delay_time.text(), 4, u'0');
        case 16:
            return w.frequency.text();
        case 18:
            // Fixed widths of 3, 4, 3, 3, 3, 3 and 3 digits with nothing between them. The
            // defaults 10, 300, 60, 10, 240, 28 and 5 give "0100300060010240028005". The padding
            // is what lets the fields be told apart.
            return pad_left(w.low_speed.text(), 3, u'0') + pad_left(w.slow_rate.text(), 4, u'0') +
                   pad_left(w.high_speed.text(), 3, u'0') + pad_left(w.fast_rate.text(), 3, u'0') +
                   pad_left(w.turn_slope.text(), 3, u'0') + pad_left(w.turn_angle.text(), 3, u'0') +
                   pad_left(w.turn_time.text(), 3, u'0');
        case 21:
            return coded(48, w.tx_volume.value());
        case 22:
            return coded(48, w.rx_volume.value());
        case 23:
            return w.tx_power.value(0) ? u"1" : u"0";
        default:
            return std::nullopt;
    }
}

// Record 28 up to the backlight: message, switches, squelch, telemetry, time slot, DCD.
std::vector<std::u16string> record28_pieces(const app::MainWindow& w) {
    // Every later piece has its place by position, so a message without a digit gives up the whole
    // record instead of shifting the rest. Callers must test for the empty list before they add
    // the backlight and the unit.
    auto message = mic_e_digit(w.mic_e_message.text());
    if (!message) return {};
    return {key_text(28) + std::u16string(1, *message),
            flag(w.voltage),
            flag(w.temperature),
            flag(w.tf_x),
            coded(48, w.squelch.value()),
            flag(w.blue_led),
            flag(w.telemetry),
            pad_left(w.telemetry_every.text(), 2, u'0'),
            flag(w.time_slot),
            pad_left(w.time_slot_second.text(), 2, u'0'),
            flag(w.dcd)};
}

// Each entry of the result is one write, to be sent in order. Keys that only a file holds, 29 to
// 31, reach the default branch and give an empty list.
std::vector<std::u16string> encode_tracker(const app::MainWindow& w, int key) {
    std::u16string head = key_text(key);
    switch (key) {
        case 1:
            // The callsign is padded to six characters, which puts the SSID character at position
            // 9 for a short callsign too.
            return {head + pad_right(w.callsign.text(), 6, u' ') + ssid_char(w.ssid) + kCrLf};
        case 9:
            // The text has no fixed length, so a NUL closes it ahead of CR LF. It is added as a
            // character because a string literal would be cut off at the NUL.
            return {head + w.status_text.text() + u'\0' + kCrLf};
        case 10:
            return {head + w.comment.text() + u'\0' + kCrLf};
        case 4:
            return {head + flag(w.mic_e) + kCrLf};
        case 12: {
            // Sent in two writes; a greyed box sends no flag, an unknown alias no digit and
            // no line end, so the next record follows on the same line.
            std::vector<std::u16string> writes;
            if (w.digipeater.value() != CheckBox::greyed)
                writes.push_back(head + flag(w.digipeater));
            if (auto d = alias_digit(w.digi_alias.text()))
                writes.push_back(std::u16string(1, *d) + kCrLf);
            return writes;
        }
        case 13:
            // No record at all for a greyed box; flag() would report it as switched on.
            if (w.auto_power_off.value() == CheckBox::greyed) return {};
            return {head + flag(w.auto_power_off) + kCrLf};
        case 14:
            return {head + flag(w.map_offset) + offset_char(w.longitude_offset) +
                    offset_char(w.latitude_offset) + kCrLf};
        case 15:
            // Only a ticked box sends the report. Otherwise the line is the short "15=0" with LF
            // alone, and the report text stays in the editor.
            if (w.virtual_gps.value() == CheckBox::ticked)
                return {head + u"1" + w.virtual_gps_report.text() + u'\0' + kCrLf};
            return {head + u"0\n"};
        case 17:
            return {head + flag(w.beep) + kCrLf};
        case 19:
            return {head + flag(w.high_altitude) + kCrLf};
        case 20:
            return {head + flag(w.busy_wait) + kCrLf};
        case 24:
            return {head + flag(w.serial_ui_out) + kCrLf};
        case 25:
            return path_record(25, w.path1, w.path1_hops, false, Form::tracker);
        case 26:
            // Paths 2 and 3 count as empty while disabled: with Path1 "Non", a leftover "WIDE2" in
            // Path2 is sent as "26=0". Path1 needs no such test, as no reaction disables it.
            return path_record(26, w.path2, w.path2_hops, true, Form::tracker);
        case 27:
            return path_record(27, w.path3, w.path3_hops, true, Form::tracker);
        case 28: {
            auto writes = record28_pieces(w);
            if (writes.empty()) return {};
            if (auto backlight = backlight_code(w.backlight.text())) writes.push_back(*backlight);
            if (auto unit = unit_digit(w.distance_unit.text()))
                writes.push_back(std::u16string(1, *unit) + kCrLf);
            return writes;
        }
        default:
            if (auto value = common_value(w, key)) return {head + *value + kCrLf};
            return {};
    }
}

// Returns one line or none, without CR LF. Where the tracker form drops what is switched off or
// greyed, this one tends to keep it, so that the file preserves more of the editor's state.
std::vector<std::u16string> encode_file(const app::MainWindow& w, int key) {
    std::u16string head = key_text(key);
    switch (key) {
        case 1:
            return {head + pad_right(w.callsign.text(), 6, u' ') + ssid_char(w.ssid)};
        case 4:
            return {head + flag(w.mic_e)};
        case 9:
            return {head + w.status_text.text()};
        case 10:
            return {head + w.comment.text()};
        case 12: {
            auto d = alias_digit(w.digi_alias.text());
            // An unknown alias is stored as "0", so the line keeps its two characters after the
            // key.
            return {head + flag(w.digipeater) + std::u16string(1, d ? *d : u'0')};
        }
        case 13:
            return {head + flag(w.auto_power_off)};
        case 14:
            return {head + flag(w.map_offset) + offset_char(w.longitude_offset) +
                    offset_char(w.latitude_offset)};
        case 15:
            // The report is stored even when the box is not ticked, so it survives saving. The
            // closing NUL is kept here, unlike in records 9 and 10 of this form.
            return {head + (w.virtual_gps.value() == CheckBox::ticked ? u"1" : u"0") +
                    w.virtual_gps_report.text() + u'\0'};
        case 17:
            return {head + flag(w.beep)};
        case 19:
            return {head + flag(w.high_altitude)};
        case 20:
            return {head + flag(w.busy_wait)};
        case 24:
            return {head + flag(w.serial_ui_out)};
        case 25:
            return path_record(25, w.path1, w.path1_hops, false, Form::file);
        case 26:
            // A disabled Path2 or Path3 is stored with its text, while the tracker would get "0"
            // for it.
            return path_record(26, w.path2, w.path2_hops, false, Form::file);
        case 27:
            return path_record(27, w.path3, w.path3_hops, false, Form::file);
        case 28: {
            auto pieces = record28_pieces(w);
            if (pieces.empty()) return {};
            std::u16string line;
            for (const auto& piece : pieces) line += piece;
            // The backlight as shown ("ON" stays "ON"); an unknown unit falls back to "km".
            line += w.backlight.text();
            auto unit = unit_digit(w.distance_unit.text());
            line += unit ? std::u16string(1, *unit) : std::u16string(u"km");
            return {line};
        }
        case 29:
            return {head + w.gprs_callsign.text() + u"-" + w.gprs_ssid.text()};
        case 30:
            return {head + w.passcode.text()};
        case 31:
            return {head + w.server.text()};
        default:
            if (auto value = common_value(w, key)) return {head + *value};
            return {};
    }
}

}  // namespace

std::vector<std::u16string> encode_record(const app::MainWindow& w, int key, Form form) {
    return form == Form::tracker ? encode_tracker(w, key) : encode_file(w, key);
}

// Joins the writes of a record into the line they make up: "12=0" and "1" with CR LF become
// "12=01". Only CR and LF are stripped at the end, so the NUL that closes records 9 and 10 in the
// tracker form remains. nullopt says that there is no record, which differs from a line with an
// empty value.
std::optional<std::u16string> record_line(const app::MainWindow& w, int key, Form form) {
    auto writes = encode_record(w, key, form);
    if (writes.empty()) return std::nullopt;
    std::u16string line;
    for (const auto& piece : writes) line += piece;
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
    return line;
}

std::optional<std::u16string> check_callsign(const app::MainWindow& w) {
    // Two characters are refused and three pass; the length counts UTF-16 units.
    if (w.callsign.text().size() < 3) return u"Callsigh must be more than two character";
    return std::nullopt;
}

std::optional<std::u16string> check_ssid(const app::MainWindow& w) {
    auto n = parse_int(w.ssid.text());
    // The same conversion as in ssid_char, so an SSID that passes here is sure to yield its
    // character in record 1.
    if (!n || !coded_char(48, *n)) {
        return std::u16string(kWriteErrorPrefix) + u"SSID Value Must be 0-15 .";
    }
    return std::nullopt;
}

// Runs the checks in the order in which the layout table sends their records (1, 8, 14, 16, 25 to
// 27) and returns only the first message. The MIC-E message is not among them: an unknown one does
// not stop a write, it only leaves record 28 out.
std::optional<std::u16string> check_before_write(const app::MainWindow& w) {
    for (auto* check : {check_callsign, check_ssid, check_delay, check_offsets, check_frequency}) {
        if (auto message = check(w)) return message;
    }
    for (int path = 1; path <= 3; ++path) {
        if (auto message = check_path(w, path)) return message;
    }
    return std::nullopt;
}

std::optional<std::u16string> check_delay(const app::MainWindow& w) {
    if (!is_numeric(w.delay_time.text())) {
        return std::u16string(kWriteErrorPrefix) + u"Delay Time Value Must be 0000-9999 .";
    }
    return std::nullopt;
}

std::optional<std::u16string> check_offsets(const app::MainWindow& w) {
    for (const auto* box : {&w.longitude_offset, &w.latitude_offset}) {
        auto n = parse_int(box->text());
        // Both bounds are exclusive: -45 and 45 pass, -46 and 46 do not. An empty or non-numeric
        // text fails as well.
        if (!n || *n <= -46 || *n >= 46) {
            return std::u16string(kWriteErrorPrefix) +
                   u"Longitude And Latitude Value Must be -45 ---45 Between";
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> check_frequency(const app::MainWindow& w) {
    const auto& f = w.frequency.text();
    // Eight characters are three digits, the point and four digits, as in "144.6400"; "144.64" is
    // refused for its length.
    if (f.size() != 8 || !is_numeric(f)) {
        return std::u16string(kWriteErrorPrefix) + u"Tx/Rx Value Must be xxx.xxxx .";
    }
    return std::nullopt;
}

std::optional<std::u16string> check_path(const app::MainWindow& w, int path) {
    // Any number other than 1 or 2 means path 3, so callers must keep to 1 to 3.
    const ComboBox& box = path == 1 ? w.path1 : path == 2 ? w.path2 : w.path3;
    // Six characters is the width that path_record pads to; an empty path passes.
    if (box.text().size() > 6) {
        return u"PATH" + decimal(path) + u" must be less  7 character";
    }
    return std::nullopt;
}

// Tests the same condition that makes record28_pieces return nothing, so that the missing record
// can be explained to the user, with the text quoted as it stands in the box.
std::optional<std::u16string> check_mic_e_message(const app::MainWindow& w) {
    if (mic_e_digit(w.mic_e_message.text())) return std::nullopt;
    return u"Record 28 left out: the MIC-E message \"" + w.mic_e_message.text() +
           u"\" is not in its list";
}

}  // namespace ornix::config
