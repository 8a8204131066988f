/*
 * A fixed, ordered list of steps that brings the whole editor to a known state. Each row names a
 * field and holds two values, one for each of two uses: the first blanks the editor ahead of a
 * read, the second restores the defaults. The rows are applied from top to bottom, and a field may
 * occur more than once when its value and its enabled state are set apart. The second column
 * follows load_defaults in reactions.cpp step for step, so a default changed in one place has to
 * be changed in the other.
 */
#include "config/editor_fields.h"

#include <array>

namespace ornix::config {

namespace {

// No value at all, unlike kEmpty, which does write an empty text. It lets a row count for one
// column only: beep is cleared early in the first column and ticked in the very last row of the
// second.
constexpr std::optional<FieldValue> kLeaves = std::nullopt;
constexpr FieldValue kEmpty = TextValue{u""};
constexpr FieldValue kClear = TickValue{false};
constexpr FieldValue kTicked = TickValue{true};
// The enabled state is a step of its own, so digi_alias needs two rows, one for the text and one
// to disable it.
constexpr FieldValue kDisabled = EnabledValue{false};
constexpr FieldValue kEnabled = EnabledValue{true};
constexpr FieldValue kLowest = SliderLowest{};
// Used in both columns, so a read also starts from this report and not from an empty box.
// load_defaults spells out the same text itself.
constexpr std::u16string_view kVirtualReport = u"!3035.00N/11417.00ErPHG1010";

constexpr FieldValue text(std::u16string_view value) {
    return TextValue{value};
}
// The index counts from 0. For decode_output the first column gives option(0, true) and, further
// down, option(0, false), which is how the group ends with no button selected.
constexpr FieldValue option(int index, bool selected) {
    return OptionValue{index, selected};
}
constexpr FieldValue slider(int value) {
    return SliderValue{value};
}

// Each step raises the control's reactions, and some read other fields (the virtual position's
// rule reads the transmit mode), so the order matters. The two "Decode Output" steps of a read
// leave no button selected.
constexpr std::array kEditorFields = {
    EditorField{"callsign", kEmpty, text(u"NOCALL")},
    EditorField{"ssid", kEmpty, text(u"9")},
    EditorField{"path1", kEmpty, text(u"WIDE1")},
    EditorField{"path1_hops", kEmpty, text(u"1")},
    EditorField{"path2", kEmpty, text(u"WIDE2")},
    EditorField{"path2_hops", kEmpty, text(u"1")},
    EditorField{"path3", kEmpty, text(u"WIDE3")},
    EditorField{"path3_hops", kEmpty, text(u"1")},
    EditorField{"mic_e_message", kLeaves, text(u"Off Duty")},
    EditorField{"backlight", kLeaves, text(u"ON")},
    EditorField{"distance_unit", kEmpty, text(u"km")},
    EditorField{"symbol_table", kLeaves, text(u"/")},
    EditorField{"symbol", kEmpty, text(u">")},
    EditorField{"ptt_delay", kLeaves, text(u"300ms")},
    EditorField{"mic_e", kClear, kTicked},
    EditorField{"status_text", kEmpty, text(u"ORNIX")},
    EditorField{"comment", kEmpty, text(u"144.640MHz")},
    EditorField{"digipeater", kClear, kClear},
    EditorField{"beep", kClear, kLeaves},  // Load Default ticks it last
    EditorField{"digi_alias", kLeaves, text(u"WIDE1")},
    EditorField{"digi_alias", kDisabled, kDisabled},
    EditorField{"transmit_mode", kEmpty, text(u"Manual+Auto")},
    EditorField{"delay_time", kEmpty, text(u"0030")},
    EditorField{"decode_output", option(0, true), option(0, true)},
    EditorField{"map_offset", kClear, kClear},
    EditorField{"longitude_offset", kEmpty, text(u"0")},
    EditorField{"latitude_offset", kEmpty, text(u"0")},
    EditorField{"auto_power_off", kClear, kClear},
    EditorField{"low_speed", kEmpty, text(u"10")},
    EditorField{"slow_rate", kEmpty, text(u"300")},
    EditorField{"high_speed", kEmpty, text(u"60")},
    EditorField{"fast_rate", kEmpty, text(u"10")},
    EditorField{"turn_slope", kEmpty, text(u"240")},
    EditorField{"turn_angle", kEmpty, text(u"28")},
    EditorField{"turn_time", kEmpty, text(u"5")},
    EditorField{"high_altitude", kClear, kClear},
    EditorField{"busy_wait", kClear, kClear},
    EditorField{"tx_power", option(0, false), option(0, true)},
    EditorField{"decode_output", option(0, false), kLeaves},
    // The volume sliders start at 1: "nothing" rests at their lowest position.
    EditorField{"tx_volume", kLowest, slider(6)},
    EditorField{"rx_volume", kLowest, slider(8)},
    EditorField{"squelch", slider(1), slider(1)},
    EditorField{"serial_ui_out", kClear, kClear},
    EditorField{"voltage", kClear, kTicked},
    EditorField{"temperature", kClear, kTicked},
    EditorField{"tf_x", kClear, kTicked},
    EditorField{"telemetry", kClear, kClear},
    EditorField{"dcd", kClear, kClear},
    EditorField{"telemetry_every", kEmpty, text(u"10")},
    EditorField{"telemetry_every", kDisabled, kDisabled},
    EditorField{"time_slot", kDisabled, kDisabled},
    EditorField{"time_slot_second", kEmpty, text(u"01")},
    EditorField{"blue_led", kClear, kTicked},
    EditorField{"virtual_gps", kClear, kClear},
    EditorField{"virtual_gps_report", text(kVirtualReport), text(kVirtualReport)},
    EditorField{"virtual_gps_report", kDisabled, kDisabled},
    // Not settings, but set at this point of the sequence.
    EditorField{"status_line", kLeaves, CaptionValue{u"Default Load Successed"}},
    EditorField{"read_button", kEnabled, kEnabled},
    EditorField{"write_button", kLeaves, kEnabled},
    EditorField{"frequency", kEmpty, text(u"144.6400")},
    EditorField{"beep", kLeaves, kTicked},
};

}  // namespace

// The span refers to static storage and stays valid for the whole run. Walk it from front to back:
// a search by name would find only the first of the two rows that beep, digi_alias or
// telemetry_every have.
std::span<const EditorField> editor_fields() {
    return kEditorFields;
}

}  // namespace ornix::config
