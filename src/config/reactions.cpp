/*
 * Wires the editor's controls together so that a change in one field trims, enables or disables
 * others, and fills in the default values. install_reactions connects small rule functions to the
 * change, pick and click signals; each rule reads the current state of the window and sets the
 * dependent controls from it, keeping no state of its own. load_defaults writes through the same
 * controls, so the rules can run in the middle of its sequence, which is why its order counts. The
 * enabled states set here matter beyond the display: the tracker form of records 26 and 27 reads
 * them.
 */
#include "config/reactions.h"

#include "app/main_window.h"
#include "config/tables.h"
#include "config/values.h"

namespace ornix::config {

namespace {

using toolkit::CheckBox;
using toolkit::ComboBox;
using toolkit::Control;
using toolkit::TextBox;

// Shifts only the ASCII letters a to z, for example "q" (113) to "Q" (81); every other key,
// backspace included, passes unchanged.
char16_t upper_case(char16_t ch) {
    return ch >= u'a' && ch <= u'z' ? ch - 32 : ch;
}

// Yields 0 for any other key, a point or minus sign included. Backspace is let through explicitly,
// or typed digits could not be deleted.
char16_t digits_only(char16_t ch) {
    return ch == toolkit::kBackspace || (ch >= u'0' && ch <= u'9') ? ch : 0;
}

// The change rule that strips leading and trailing spaces; setting the trimmed text raises
// the rule once more, which then finds nothing to do.
template <typename Box>
void trim_on_change(Box& box) {
    // Without the comparison each set_text would raise the rule again with no end.
    box.on_change.connect([&box] {
        auto trimmed = trim_spaces(box.text());
        if (trimmed != box.text()) box.set_text(trimmed);
    });
}

// A greyed box counts as not ticked here, whereas flag() in records.cpp turns it into "1".
bool ticked(const CheckBox& box) {
    return box.value() == CheckBox::ticked;
}

// A check box that enables its companions while ticked.
void companions(CheckBox& box, std::initializer_list<Control*> controls) {
    // The list is copied into a vector because the array behind an initializer_list is gone once
    // the call ends, while the handler runs much later.
    std::vector<Control*> list(controls);
    box.on_click.connect([&box, list] {
        for (Control* c : list) c->set_enabled(ticked(box));
    });
}

// "Non" is the list's entry for no path and is compared exactly. records.cpp has the same test,
// and the two must agree, or a path could be greyed here and still be encoded as set.
bool path_set(const ComboBox& path) {
    return !path.text().empty() && path.text() != u"Non";
}

void trim_path(ComboBox& path) {
    auto trimmed = trim_spaces(path.text());
    if (trimmed != path.text()) path.set_text(trimmed);
}

// The path chain from Path2 on: its hop box and Path3 follow Path2, Path3's hop box follows
// Path3.
void path2_chain(app::MainWindow& w) {
    w.path2_hops.set_enabled(path_set(w.path2));
    if (path_set(w.path2)) {
        w.path3.set_enabled(true);
    } else {
        w.path3.set_enabled(false);
        w.path3_hops.set_enabled(false);
    }
    // Has to come after Path3's own state is set above, because it reads it. With Path2 "WIDE2"
    // and Path3 "Non", Path3 is enabled but its hop box is not; with Path2 empty, both are
    // disabled whatever Path3 holds.
    w.path3_hops.set_enabled(path_set(w.path3) && w.path3.enabled());
}

void path1_rule(app::MainWindow& w) {
    trim_path(w.path1);
    // Without Path1 the whole rest of the chain is disabled, but the texts stay in the boxes. They
    // come back into use once Path1 is set again, and until then the encoder goes by the enabled
    // state.
    if (!path_set(w.path1)) {
        for (Control* c : {static_cast<Control*>(&w.path1_hops), static_cast<Control*>(&w.path2),
                           static_cast<Control*>(&w.path2_hops), static_cast<Control*>(&w.path3),
                           static_cast<Control*>(&w.path3_hops)}) {
            c->set_enabled(false);
        }
        return;
    }
    w.path1_hops.set_enabled(true);
    w.path2.set_enabled(true);
    path2_chain(w);
}

void path2_rule(app::MainWindow& w) {
    trim_path(w.path2);
    path2_chain(w);
}

void path3_rule(app::MainWindow& w) {
    trim_path(w.path3);
    w.path3_hops.set_enabled(path_set(w.path3));
}

// Connects the rule to both signals, so it may run twice for one action. Rules passed here must
// therefore give the same result when repeated, as the path rules do.
template <typename Rule>
void on_change_or_pick(ComboBox& box, app::MainWindow& w, Rule rule) {
    box.on_change.connect([&w, rule] { rule(w); });
    box.on_pick.connect([&w, rule] { rule(w); });
}

// A virtual position replaces the symbol, status, mode, MIC-E and power-off settings.
void virtual_gps_rule(app::MainWindow& w) {
    bool on = ticked(w.virtual_gps);
    w.virtual_gps_report.set_enabled(on);
    w.symbol.set_enabled(!on);
    w.status_text.set_enabled(!on);
    // A virtual position makes the fixed delay available even when a smart mode is selected. When
    // it is switched off, the last line of this rule goes back to what the mode demands.
    if (on) w.delay_time.set_enabled(true);
    w.transmit_mode.set_enabled(!on);
    w.mic_e.set_enabled(!on);
    w.auto_power_off.set_enabled(!on);
    w.symbol_table.set_enabled(!on);
    if (!on) w.delay_time.set_enabled(!is_smart_mode(w.transmit_mode.text()));
}

// Picking a smart-beaconing mode trades the fixed delay for the seven smart-beaconing boxes.
void transmit_mode_rule(app::MainWindow& w) {
    bool smart = is_smart_mode(w.transmit_mode.text());
    w.delay_time.set_enabled(!smart);
    // The delay box and these seven are always set to opposite states, so exactly one of the two
    // groups is usable after a pick.
    for (TextBox* box : {&w.low_speed, &w.slow_rate, &w.high_speed, &w.fast_rate, &w.turn_slope,
                         &w.turn_angle, &w.turn_time}) {
        box->set_enabled(smart);
    }
}

}  // namespace

// The handlers keep references to the window and its controls, so the window must outlive them.
void install_reactions(app::MainWindow& w) {
    for (TextBox* box : {&w.callsign, &w.gprs_callsign}) {
        box->key_hook = upper_case;
        trim_on_change(*box);
    }
    // No trim_on_change for the path boxes: their rules, connected below, trim the text themselves
    // before they test it.
    for (ComboBox* box : {&w.path1, &w.path2, &w.path3}) box->key_hook = upper_case;
    for (TextBox* box :
         {&w.low_speed, &w.slow_rate, &w.delay_time, &w.high_speed, &w.fast_rate, &w.turn_slope,
          &w.turn_angle, &w.turn_time, &w.telemetry_every, &w.time_slot_second, &w.passcode}) {
        box->key_hook = digits_only;
        trim_on_change(*box);
    }
    // Trimmed, but without the digit filter, which would turn away the point in a value such as
    // 144.6400.
    trim_on_change(w.frequency);
    trim_on_change(w.server_port);

    companions(w.mic_e, {&w.mic_e_message});
    companions(w.digipeater, {&w.digi_alias});
    companions(w.telemetry, {&w.telemetry_every_label, &w.telemetry_every});
    companions(w.time_slot, {&w.time_slot_second_label, &w.time_slot_second});
    companions(w.apn_enabled,
               {&w.apn_user_label, &w.apn_password_label, &w.apn, &w.apn_user, &w.apn_password});
    w.virtual_gps.on_click.connect([&w] { virtual_gps_rule(w); });
    w.transmit_mode.on_pick.connect([&w] { transmit_mode_rule(w); });
    on_change_or_pick(w.path1, w, path1_rule);
    on_change_or_pick(w.path2, w, path2_rule);
    on_change_or_pick(w.path3, w, path3_rule);

    w.load_default_button.on_click.connect([&w] { load_defaults(w); });
}

// Path1 is set before Path2 and Path3 so that each path's rule finds the one before it already
// filled in. Some enabled states are also set outright, after the value they belong to, and do not
// depend on a reaction having run.
void load_defaults(app::MainWindow& w) {
    w.callsign.set_text(u"NOCALL");
    w.ssid.set_text(u"9");
    w.path1.set_text(u"WIDE1");
    w.path1_hops.set_text(u"1");
    w.path2.set_text(u"WIDE2");
    w.path2_hops.set_text(u"1");
    w.path3.set_text(u"WIDE3");
    w.path3_hops.set_text(u"1");
    w.mic_e_message.set_text(u"Off Duty");
    w.backlight.set_text(u"ON");
    w.distance_unit.set_text(u"km");
    w.symbol_table.set_text(u"/");
    w.symbol.set_text(u">");
    w.ptt_delay.set_text(u"300ms");
    w.mic_e.set_value(CheckBox::ticked);
    w.status_text.set_text(u"ORNIX");
    w.comment.set_text(u"144.640MHz");
    w.digipeater.set_value(CheckBox::clear);
    w.digi_alias.set_text(u"WIDE1");
    w.digi_alias.set_enabled(false);
    // Must be in place before virtual_gps is cleared further down, since that rule reads this text
    // to decide whether delay_time is enabled.
    w.transmit_mode.set_text(u"Manual+Auto");
    w.delay_time.set_text(u"0030");
    w.decode_output.set_value(0, true);
    w.map_offset.set_value(CheckBox::clear);
    w.longitude_offset.set_text(u"0");
    w.latitude_offset.set_text(u"0");
    w.auto_power_off.set_value(CheckBox::clear);
    w.low_speed.set_text(u"10");
    w.slow_rate.set_text(u"300");
    w.high_speed.set_text(u"60");
    w.fast_rate.set_text(u"10");
    w.turn_slope.set_text(u"240");
    w.turn_angle.set_text(u"28");
    w.turn_time.set_text(u"5");
    w.high_altitude.set_value(CheckBox::clear);
    w.busy_wait.set_value(CheckBox::clear);
    w.tx_power.set_value(0, true);
    w.tx_volume.set_value(6);
    w.rx_volume.set_value(8);
    w.squelch.set_value(1);
    w.serial_ui_out.set_value(CheckBox::clear);
    w.voltage.set_value(CheckBox::ticked);
    w.temperature.set_value(CheckBox::ticked);
    w.tf_x.set_value(CheckBox::ticked);
    w.telemetry.set_value(CheckBox::clear);
    w.dcd.set_value(CheckBox::clear);
    w.telemetry_every.set_text(u"10");
    w.telemetry_every.set_enabled(false);
    w.time_slot.set_enabled(false);
    w.time_slot_second.set_text(u"01");
    w.blue_led.set_value(CheckBox::ticked);
    w.virtual_gps.set_value(CheckBox::clear);
    w.virtual_gps_report.set_text(u"!3035.00N/11417.00ErPHG1010");
    w.virtual_gps_report.set_enabled(false);
    w.show_status(u"Default Load Successed");
    w.read_button.set_enabled(true);
    w.write_button.set_enabled(true);
    w.frequency.set_text(u"144.6400");
    w.beep.set_value(CheckBox::ticked);
}

}  // namespace ornix::config
