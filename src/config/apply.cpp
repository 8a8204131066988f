/*
 * Turns a numbered text record into settings of the window's controls. The caller puts the line
 * into w.line_buffer; line_key reads the two-digit number at its start, and apply_steps picks the
 * settings for that number from fixed positions, beginning at the fourth character. Each control
 * change runs as a step through Steps, which decides whether a refused value ends the record or is
 * passed over. peizhi applies a line under the policy its caller chooses and reports the success,
 * while apply_received_line serves a line still growing on the serial link and passes over
 * failures.
 */
#include "config/apply.h"

#include <functional>

#include "app/main_window.h"
#include "config/tables.h"
#include "config/values.h"

namespace ornix::config {

namespace {

using toolkit::CheckBox;
using toolkit::ComboBox;

// Line positions are 1-based; a position past the end reads as the empty text.
class Line {
  public:
    // Holds a view, not a copy, so the text must outlive the Line. Positions start at 1; a 0 would
    // wrap in the subtractions below.
    explicit Line(std::u16string_view text) : text_(text) {}

    std::u16string_view at(std::size_t n) const { return range(n, n); }
    std::u16string_view range(std::size_t from, std::size_t to) const {
        if (from > text_.size()) return {};
        // A range reaching past the end gives what there is: on a line of 8 characters, range(4,
        // 11) becomes substr(3, 8) and returns 5 characters.
        return text_.substr(from - 1, to - from + 1);
    }
    std::u16string_view from(std::size_t n) const { return range(n, text_.size()); }
    // The NUL for a missing character lies outside the digit ranges tested in apply_steps, so
    // those tests treat missing and unsuitable characters alike.
    char16_t ch(std::size_t n) const { return n <= text_.size() ? text_[n - 1] : u'\0'; }
    bool is(std::size_t n, char16_t c) const { return n <= text_.size() && text_[n - 1] == c; }
    // The character code at a position; a missing character cannot be coded.
    int code(std::size_t n) const {
        // Unlike ch, this has no neutral result to give: a NUL would be computed into a plausible
        // but wrong number. The exception makes the step fail instead.
        if (n > text_.size()) throw RecordError("position " + std::to_string(n) + " is missing");
        return char_code(text_[n - 1]);
    }

  private:
    std::u16string_view text_;
};

// Runs the steps of one record under a failure policy.
class Steps {
  public:
    explicit Steps(FailurePolicy policy) : policy_(policy) {}

    template <typename F>
    void operator()(F&& step) {
        // Control setters run their handlers synchronously, so a runtime_error from a reaction
        // counts as a failure of the step too. Exceptions of other families, such as
        // std::out_of_range, pass through under either policy.
        try {
            step();
        } catch (const std::runtime_error&) {  // RecordError or toolkit::ControlError
            // Nothing is rolled back: the settings made by earlier steps of the record stay.
            if (policy_ == FailurePolicy::stop_at_first) throw;
            all_applied_ = false;
        }
    }
    bool all_applied() const { return all_applied_; }

  private:
    FailurePolicy policy_;
    bool all_applied_ = true;
};

// "0" clears, "1" ticks; any other character (or none) ticks when else_ticks, else leaves
// the box alone.
void flag_step(CheckBox& box, const Line& line, std::size_t pos, bool else_ticks) {
    if (line.is(pos, u'0')) {
        box.set_value(CheckBox::clear);
    } else if (line.is(pos, u'1') || else_ticks) {
        box.set_value(CheckBox::ticked);
    }
}

std::u16string text(std::u16string_view view) {
    return std::u16string(view);
}

bool is_digit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// Positions 4 to 9 hold the path and position 10 the hop count; a 0 at position 4 stands for no
// path. Path and hops are separate steps, so under skip_and_continue a refused path does not keep
// the hops from being set.
void path_steps(Steps& step, const Line& line, ComboBox& path, ComboBox& hops) {
    if (line.is(4, u'0')) {
        step([&] { path.set_text(u"Non"); });
        step([&] { hops.set_enabled(false); });
    } else {
        step([&] { path.set_text(text(line.range(4, 9))); });
        step([&] { hops.set_text(text(line.at(10))); });
    }
}

void offset_steps(Steps& step, const Line& line, std::size_t pos, ComboBox& box) {
    // The offset is coded as one character, 80 above its value: P (80) gives 0, R (82) gives 2 and
    // ! (33) gives -47.
    step([&] { box.set_text(decimal(line.code(pos) - 80)); });
}

// A received "!" reads as -47, which the tracker means as -16.
void offset_fix(Steps& step, ComboBox& box) {
    // Looks at the box and not at the line, so it has to run after offset_steps has put the number
    // there.
    step([&] {
        if (box.text() == u"-47") box.set_text(u"-16");
    });
}

// Applies the record with the given number. Values go through the controls' public setters, so the
// window's reactions run as they would for any other change. Where a lookup knows no text for a
// character, the control keeps its value and the step still counts as applied.
void apply_steps(app::MainWindow& w, const Line& line, int key, Steps& step, bool received) {
    switch (key) {
        case 0:
            step([&] { w.tracker_version.set_caption(text(line.from(4))); });
            // Set for lines from the tracker alone; loading a file through peizhi leaves the flag
            // as it is.
            if (received) w.ConfigReceived = 1;
            // Tracker models: "A..T" has no auto power-off, "A..4" no digipeater.
            step([&] {
                if (line.is(4, u'A') && line.is(8, u'T')) {
                    w.digipeater.set_value(CheckBox::greyed);
                    w.digipeater.set_enabled(false);
                    w.auto_power_off.set_enabled(true);
                }
            });
            step([&] {
                if (line.is(4, u'A') && line.is(8, u'4')) {
                    w.auto_power_off.set_value(CheckBox::greyed);
                    w.auto_power_off.set_enabled(false);
                    w.digipeater.set_enabled(true);
                }
            });
            break;
        case 1:
            step([&] { w.callsign.set_text(text(line.range(4, 9))); });
            // One character carries the SSID as its code less 48, which leaves room above 9: 7
            // (55) gives 7, : (58) gives 10 and ? (63) gives 15.
            step([&] { w.ssid.set_text(decimal(line.code(10) - 48)); });
            break;
        case 2:
            if (received) w.ConfigReceived = 1;
            step([&] {
                if (auto item = ptt_text(line.ch(4))) w.ptt_delay.set_text(*item);
            });
            break;
        case 3:
            step([&] {
                char16_t c = line.ch(4);
                if (c >= u'1' && c <= u'3') {
                    std::size_t chosen = static_cast<std::size_t>(c - u'1');
                    // A 2 gives chosen = 1: the loop clears button 0 if it was selected, selects
                    // 1, and its false for 2 changes nothing.
                    for (std::size_t i = 0; i < 3; ++i) w.decode_output.set_value(i, i == chosen);
                }
            });
            break;
        case 4:
            step([&] { flag_step(w.mic_e, line, 4, false); });
            break;
        case 5:
            step([&] {
                // Record 25 writes path1 as well, so the later of the two records decides the
                // text.
                if (auto preset = path_preset_text(line.ch(4))) w.path1.set_text(*preset);
            });
            break;
        case 6:
            step([&] { w.symbol.set_text(text(line.at(4))); });
            step([&] { w.symbol_table.set_text(text(line.at(5))); });
            break;
        case 7:
            step([&] {
                if (auto mode = mode_text(line.ch(4))) {
                    // Text and availability of the delay share a step: if the mode is refused, the
                    // delay field is left alone too.
                    w.transmit_mode.set_text(*mode);
                    w.delay_time.set_enabled(!is_smart_mode(*mode));
                }
            });
            break;
        case 8:
            step([&] { w.delay_time.set_text(shortest_decimal(line.from(4))); });
            break;
        case 9:
            step([&] { w.status_text.set_text(text(line.from(4))); });
            break;
        case 10:
            step([&] { w.comment.set_text(text(line.from(4))); });
            break;
        case 12:
            step([&] { flag_step(w.digipeater, line, 4, false); });
            step([&] {
                if (auto alias = alias_text(line.ch(5))) w.digi_alias.set_text(*alias);
            });
            break;
        case 13:
            step([&] { flag_step(w.auto_power_off, line, 4, false); });
            break;
        case 14:
            step([&] { flag_step(w.map_offset, line, 4, false); });
            // Both offsets are written before either is corrected; each correction needs just its
            // own box filled.
            offset_steps(step, line, 5, w.longitude_offset);
            offset_steps(step, line, 6, w.latitude_offset);
            offset_fix(step, w.longitude_offset);
            offset_fix(step, w.latitude_offset);
            break;
        case 15:
            step([&] {
                // Here anything but a 1 clears the box, even a missing character, whereas
                // flag_step would leave it alone or tick it.
                w.virtual_gps.set_value(line.is(4, u'1') ? CheckBox::ticked : CheckBox::clear);
            });
            step([&] { w.virtual_gps_report.set_text(text(line.range(5, 31))); });
            step([&] {
                // Asks the box rather than the line, so a reaction that changed the value in the
                // meantime is respected.
                if (w.virtual_gps.value() == CheckBox::clear)
                    w.virtual_gps_report.set_enabled(false);
            });
            break;
        case 16:
            step([&] { w.frequency.set_text(text(line.range(4, 11))); });
            break;
        case 17:
            step([&] { flag_step(w.beep, line, 4, true); });
            break;
        case 18: {
            struct Field {
                toolkit::TextBox& box;
                std::size_t from, to;
            };
            // The numbers stand in fixed columns without separators, 22 characters from position 4
            // to 25. Changing one width shifts the columns after it. low_speed, for instance,
            // takes 3 characters and slow_rate 4.
            const Field fields[] = {{w.low_speed, 4, 6},    {w.slow_rate, 7, 10},
                                    {w.high_speed, 11, 13}, {w.fast_rate, 14, 16},
                                    {w.turn_slope, 17, 19}, {w.turn_angle, 20, 22},
                                    {w.turn_time, 23, 25}};
            for (const Field& f : fields) {
                step([&] { f.box.set_text(shortest_decimal(line.range(f.from, f.to))); });
            }
            break;
        }
        case 19:
            step([&] { flag_step(w.high_altitude, line, 4, true); });
            break;
        case 20:
            step([&] { flag_step(w.busy_wait, line, 4, true); });
            break;
        case 21:
            step([&] {
                char16_t c = line.ch(4);
                // A 4 sets 4; a 9 or a missing character sets 6. On a received line the fallback
                // shows until position 4 has arrived, and the next pass then sets the real value.
                w.tx_volume.set_value(c >= u'0' && c <= u'6' ? c - u'0' : 6);
            });
            break;
        case 22:
            step([&] {
                char16_t c = line.ch(4);
                w.rx_volume.set_value(is_digit(c) ? c - u'0' : 8);
            });
            break;
        case 23:
            step([&] {
                // A 0 selects button 1; any other character, or none, selects button 0.
                bool one_watt = !line.is(4, u'0');
                w.tx_power.set_value(0, one_watt);
                w.tx_power.set_value(1, !one_watt);
            });
            break;
        case 24:
            step([&] { flag_step(w.serial_ui_out, line, 4, true); });
            break;
        case 25:
            path_steps(step, line, w.path1, w.path1_hops);
            break;
        case 26:
            path_steps(step, line, w.path2, w.path2_hops);
            break;
        case 27:
            path_steps(step, line, w.path3, w.path3_hops);
            break;
        case 28:
            step([&] {
                if (auto message = mic_e_text(line.ch(4))) w.mic_e_message.set_text(*message);
            });
            step([&] { flag_step(w.voltage, line, 5, true); });
            step([&] { flag_step(w.temperature, line, 6, true); });
            step([&] { flag_step(w.tf_x, line, 7, true); });
            step([&] {
                char16_t c = line.ch(8);
                // A digit is taken as the level itself; anything else, including a missing
                // character, gives 1.
                w.squelch.set_value(is_digit(c) ? c - u'0' : 1);
            });
            step([&] { flag_step(w.blue_led, line, 9, true); });
            step([&] { flag_step(w.telemetry, line, 10, true); });
            step([&] { w.telemetry_every.set_text(text(line.range(11, 12))); });
            step([&] { flag_step(w.time_slot, line, 13, true); });
            step([&] { w.time_slot_second.set_text(text(line.range(14, 15))); });
            step([&] { flag_step(w.dcd, line, 16, true); });
            step([&] {
                auto pair = line.range(17, 18);
                // The pair 00 is shown as the word ON; other pairs go into the box as received.
                w.backlight.set_text(pair == u"00" ? std::u16string(u"ON") : text(pair));
            });
            step([&] { w.distance_unit.set_text(unit_text(line.ch(19)).value_or(u"km")); });
            break;
        case 29:
            // Callsign and SSID split at the first "-"; without one the whole value is the
            // callsign and the SSID stays.
            step([&] {
                auto value = line.from(4);
                // ABC-7 gives the callsign ABC and the SSID 7; a further dash would stay in the
                // SSID. Both are set in one step, so a refused callsign leaves the SSID unchanged.
                auto dash = value.find(u'-');
                if (dash == std::u16string_view::npos) {
                    w.gprs_callsign.set_text(text(value));
                } else {
                    w.gprs_callsign.set_text(text(value.substr(0, dash)));
                    w.gprs_ssid.set_text(text(value.substr(dash + 1)));
                }
            });
            break;
        case 30:
            // This record and the next are reached through peizhi alone, because
            // apply_received_line stops at 29.
            step([&] { w.passcode.set_text(text(line.from(4))); });
            break;
        case 31:
            step([&] { w.server.set_text(text(line.from(4))); });
            break;
        default:
            break;
    }
}

// For fields that run to the end of the line, such as the status text, this leaves at most 252
// characters after the first three.
constexpr std::size_t kLongestReceivedLine = 255;

}  // namespace

int line_key(std::u16string_view line) {
    // The length is tested first because the two index accesses rely on it. The third character is
    // not looked at.
    if (line.size() < 2 || !is_digit(line[0]) || !is_digit(line[1])) return -1;
    int key = (line[0] - u'0') * 10 + (line[1] - u'0');
    // 05 gives 5, while 11 and everything from 32 up give -1, which both callers take as a line to
    // ignore.
    return key <= 31 && key != 11 ? key : -1;
}

bool peizhi(app::MainWindow& w, FailurePolicy policy) {
    // The steps read a copy: a reaction may not change what the record says.
    const std::u16string buffer = w.line_buffer;
    int key = line_key(buffer);
    // A line without a known number counts as success, so unrelated lines do not make a load look
    // incomplete.
    if (key < 0) return true;
    Steps steps(policy);
    apply_steps(w, Line(buffer), key, steps, false);
    // False is possible under skip_and_continue alone; with stop_at_first a failed step has
    // already left by its exception.
    return steps.all_applied();
}

void apply_received_line(app::MainWindow& w) {
    // The line is applied again for every byte that extends it. No record the tracker sends
    // comes near 255 characters (positions beyond that count as missing), so reading no
    // further keeps a runaway line cheap, where copying all of it into a field for each byte
    // would stall the window for seconds on a 100 kB line.
    const auto buffer = std::u16string_view(w.line_buffer).substr(0, kLongestReceivedLine);
    int key = line_key(buffer);
    if (key < 0 || key > 29) return;
    // A growing line is incomplete on most passes: record 1 with 9 characters fails at position 10
    // and succeeds one byte later. Failures are therefore passed over and all_applied is not
    // asked.
    Steps steps(FailurePolicy::skip_and_continue);
    apply_steps(w, Line(buffer), key, steps, true);
}

}  // namespace ornix::config
