/*
 * Turns the window's controls into a flat list of setting values and compares two such lists. A
 * constant table names each control with its record and caption; setting_values walks it, looks
 * each control up by name and has value_of read it according to its runtime type. The lists follow
 * the table's order, which lets differing match entries by position alone.
 */
#include "files/settings_listing.h"

#include <stdexcept>

#include "app/main_window.h"
#include "config/values.h"

namespace ornix::files {

namespace {

using namespace ornix::toolkit;

// One table row. The control name must be one the window's lookup knows, and the control must be
// of a type value_of handles, or building the list throws.
struct Setting {
    const char* control;
    int record;  // the key of the record that carries it
    const char16_t* caption;
};

// In record order: 01 to 31, each record's controls in the order of its value.
constexpr Setting kSettings[] = {
    {"callsign", 1, u"Callsign"},
    {"ssid", 1, u"SSID"},
    {"ptt_delay", 2, u"PTT Delay ms"},
    {"decode_output", 3, u"Decode Output"},
    {"mic_e", 4, u"MIC-E"},
    {"symbol", 6, u"Overlay"},
    {"symbol_table", 6, u"Symbol"},
    {"transmit_mode", 7, u"Trans Mode"},
    {"delay_time", 8, u"Delay Time(s)"},
    {"status_text", 9, u"Status Text"},
    {"comment", 10, u"Comment Text"},
    {"digipeater", 12, u"Digi Enable"},
    {"digi_alias", 12, u"ALIAS"},
    {"auto_power_off", 13, u"Auto Power off"},
    {"map_offset", 14, u"Map Offset"},
    {"longitude_offset", 14, u"Lon"},
    {"latitude_offset", 14, u"Lat"},
    {"virtual_gps", 15, u"Virtual GPS"},
    {"virtual_gps_report", 15, u"Virtual GPS report"},
    {"frequency", 16, u"Tx/Rx"},
    {"beep", 17, u"Beep"},
    {"low_speed", 18, u"Low speed"},
    {"slow_rate", 18, u"Slow rate"},
    {"high_speed", 18, u"Hight speed"},
    {"fast_rate", 18, u"Fast rate"},
    {"turn_slope", 18, u"Turn slope"},
    {"turn_angle", 18, u"Turn angle"},
    {"turn_time", 18, u"Turn time"},
    {"high_altitude", 19, u"HIght ALT"},
    {"busy_wait", 20, u"Busy Wait free"},
    {"tx_volume", 21, u"Tx volume"},
    {"rx_volume", 22, u"Rx volume"},
    {"tx_power", 23, u"TX power"},
    {"serial_ui_out", 24, u"Tx serial UI out"},
    {"path1", 25, u"Path1"},
    {"path1_hops", 25, u"Path1 SSID"},
    {"path2", 26, u"Path2"},
    {"path2_hops", 26, u"Path2 SSID"},
    {"path3", 27, u"Path3"},
    {"path3_hops", 27, u"Path3 SSID"},
    {"mic_e_message", 28, u"MIC-E message"},
    {"voltage", 28, u"Volt"},
    {"temperature", 28, u"Temp"},
    {"tf_x", 28, u"TF/X"},
    {"squelch", 28, u"Squelch"},
    {"blue_led", 28, u"Blue LED"},
    {"telemetry", 28, u"Telemetry"},
    {"telemetry_every", 28, u"Telemetry every"},
    {"time_slot", 28, u"Enable slot"},
    {"time_slot_second", 28, u"Timeslot/m"},
    {"dcd", 28, u"DCD"},
    {"backlight", 28, u"Backlight"},
    {"distance_unit", 28, u"km/mi"},
    {"gprs_callsign", 29, u"GPRS callsign"},
    {"gprs_ssid", 29, u"GPRS SSID"},
    {"passcode", 30, u"GPRS passcode"},
    {"server", 31, u"GPRS server"},
};

// Tries the control types in turn. The field is the raw value that differing compares; shown is
// the wording for a reader. Check boxes and option groups return early because the two differ for
// them.
SettingValue value_of(const Control& c, const Setting& s) {
    SettingValue v{s.control, s.record, s.caption, {}, {}};
    if (const auto* text = dynamic_cast<const TextBox*>(&c)) {
        v.field = text->text();
    } else if (const auto* combo = dynamic_cast<const ComboBox*>(&c)) {
        v.field = combo->text();
    } else if (const auto* check = dynamic_cast<const CheckBox*>(&c)) {
        v.field = config::decimal(check->value());
        // Any state other than clear or ticked reads as greyed.
        v.shown = check->value() == CheckBox::clear    ? u"clear"
                  : check->value() == CheckBox::ticked ? u"ticked"
                                                       : u"greyed";
        return v;
    } else if (const auto* group = dynamic_cast<const OptionGroup*>(&c)) {
        // With no button selected, field and shown both stay empty.
        if (auto selected = group->selected()) {
            v.field = config::decimal(static_cast<int>(*selected));
            v.shown = group->button(*selected).caption;
        }
        return v;
    } else if (const auto* slider = dynamic_cast<const Slider*>(&c)) {
        v.field = config::decimal(slider->value());
    } else {
        // A row naming another kind of control ends the whole listing here, instead of yielding an
        // entry with no value.
        throw std::logic_error(std::string(s.control) + " is not a setting");
    }
    // Only text boxes, combo boxes and sliders get here; their raw value is also what is shown.
    v.shown = v.field;
    return v;
}

}  // namespace

std::vector<SettingValue> setting_values(const app::MainWindow& w) {
    std::vector<SettingValue> values;
    for (const Setting& s : kSettings) values.push_back(value_of(w.get<Control>(s.control), s));
    return values;
}

// Both lists should come from setting_values: entries are paired by index, and the control names
// are not checked against each other.
std::vector<std::pair<SettingValue, SettingValue>> differing(
    const std::vector<SettingValue>& first, const std::vector<SettingValue>& second) {
    std::vector<std::pair<SettingValue, SettingValue>> pairs;
    // Stops at the end of the shorter list: with 3 and 5 entries, the last two are not compared.
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        // Compares the raw field, so two option buttons with the same caption still count as
        // different.
        if (first[i].field != second[i].field) pairs.emplace_back(first[i], second[i]);
    }
    return pairs;
}

}  // namespace ornix::files
