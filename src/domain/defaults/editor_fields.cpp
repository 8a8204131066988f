#include "domain/defaults/editor_fields.h"

#include <algorithm>
#include <array>

namespace ornix::domain {

namespace {

using F = Field;

constexpr std::optional<FieldValue> kLeaves = std::nullopt;
constexpr FieldValue kEmpty = TextValue{u""};
constexpr FieldValue kClear = TickValue{false};
constexpr FieldValue kTicked = TickValue{true};
constexpr FieldValue kDisabled = EnabledValue{false};
constexpr FieldValue kEnabled = EnabledValue{true};
constexpr FieldValue kLowest = SliderLowest{};
constexpr std::u16string_view kVirtualReport = u"!3035.00N/11417.00ErPHG1010";

constexpr FieldValue text(std::u16string_view value) {
    return TextValue{value};
}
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
    EditorField{F::callsign, kEmpty, text(u"NOCALL")},
    EditorField{F::ssid, kEmpty, text(u"9")},
    EditorField{F::path1, kEmpty, text(u"WIDE1")},
    EditorField{F::path1_hops, kEmpty, text(u"1")},
    EditorField{F::path2, kEmpty, text(u"WIDE2")},
    EditorField{F::path2_hops, kEmpty, text(u"1")},
    EditorField{F::path3, kEmpty, text(u"WIDE3")},
    EditorField{F::path3_hops, kEmpty, text(u"1")},
    EditorField{F::mic_e_message, kLeaves, text(u"Off Duty")},
    EditorField{F::backlight, kLeaves, text(u"ON")},
    EditorField{F::distance_unit, kEmpty, text(u"km")},
    EditorField{F::symbol_table, kLeaves, text(u"/")},
    EditorField{F::symbol, kEmpty, text(u">")},
    EditorField{F::ptt_delay, kLeaves, text(u"300ms")},
    EditorField{F::mic_e, kClear, kTicked},
    EditorField{F::status_text, kEmpty, text(u"ORNIX")},
    EditorField{F::comment, kEmpty, text(u"144.640MHz")},
    EditorField{F::digipeater, kClear, kClear},
    EditorField{F::beep, kClear, kLeaves},  // Load Default ticks it last
    EditorField{F::digi_alias, kLeaves, text(u"WIDE1")},
    EditorField{F::digi_alias, kDisabled, kDisabled},
    EditorField{F::transmit_mode, kEmpty, text(u"Manual+Auto")},
    EditorField{F::delay_time, kEmpty, text(u"0030")},
    EditorField{F::decode_output, option(0, true), option(0, true)},
    EditorField{F::map_offset, kClear, kClear},
    EditorField{F::longitude_offset, kEmpty, text(u"0")},
    EditorField{F::latitude_offset, kEmpty, text(u"0")},
    EditorField{F::auto_power_off, kClear, kClear},
    EditorField{F::low_speed, kEmpty, text(u"10")},
    EditorField{F::slow_rate, kEmpty, text(u"300")},
    EditorField{F::high_speed, kEmpty, text(u"60")},
    EditorField{F::fast_rate, kEmpty, text(u"10")},
    EditorField{F::turn_slope, kEmpty, text(u"240")},
    EditorField{F::turn_angle, kEmpty, text(u"28")},
    EditorField{F::turn_time, kEmpty, text(u"5")},
    EditorField{F::high_altitude, kClear, kClear},
    EditorField{F::busy_wait, kClear, kClear},
    EditorField{F::tx_power, option(0, false), option(0, true)},
    EditorField{F::decode_output, option(0, false), kLeaves},
    // The volume sliders start at 1: "nothing" rests at their lowest position.
    EditorField{F::tx_volume, kLowest, slider(6)},
    EditorField{F::rx_volume, kLowest, slider(8)},
    EditorField{F::squelch, slider(1), slider(1)},
    EditorField{F::serial_ui_out, kClear, kClear},
    EditorField{F::voltage, kClear, kTicked},
    EditorField{F::temperature, kClear, kTicked},
    EditorField{F::tf_x, kClear, kTicked},
    EditorField{F::telemetry, kClear, kClear},
    EditorField{F::dcd, kClear, kClear},
    EditorField{F::telemetry_every, kEmpty, text(u"10")},
    EditorField{F::telemetry_every, kDisabled, kDisabled},
    EditorField{F::time_slot, kDisabled, kDisabled},
    EditorField{F::time_slot_second, kEmpty, text(u"01")},
    EditorField{F::blue_led, kClear, kTicked},
    EditorField{F::virtual_gps, kClear, kClear},
    EditorField{F::virtual_gps_report, text(kVirtualReport), text(kVirtualReport)},
    EditorField{F::virtual_gps_report, kDisabled, kDisabled},
    // Not settings, but set at this point of the sequence.
    EditorField{F::status_line, kLeaves, CaptionValue{u"Default Load Successed"}},
    EditorField{F::read_button, kEnabled, kEnabled},
    EditorField{F::write_button, kLeaves, kEnabled},
    EditorField{F::frequency, kEmpty, text(u"144.6400")},
    EditorField{F::beep, kLeaves, kTicked},
};

}  // namespace

std::span<const EditorField> editor_fields() {
    return kEditorFields;
}

void set_field(FieldIo& io, Field field, const FieldValue& value) {
    struct Setter {
        FieldIo& io;
        Field field;

        void operator()(const TextValue& v) const { io.set_text(field, std::u16string(v.text)); }
        void operator()(TickValue v) const {
            io.set_check(field, v.ticked ? kBoxTicked : kBoxClear);
        }
        void operator()(OptionValue v) const {
            io.set_option(field, static_cast<std::size_t>(v.index), v.selected);
        }
        void operator()(SliderValue v) const { io.set_slider(field, v.value); }
        void operator()(SliderLowest) const {
            io.set_slider(field, std::max(0, io.slider_min(field)));
        }
        void operator()(EnabledValue v) const { io.set_enabled(field, v.enabled); }
        void operator()(CaptionValue v) const { io.set_caption(field, std::u16string(v.caption)); }
    };
    std::visit(Setter{io, field}, value);
}

void set_editor_fields(FieldIo& io, EditorColumn column) {
    for (const EditorField& row : editor_fields()) {
        const auto& value = row.*column;
        if (value) set_field(io, row.field, *value);
    }
}

}  // namespace ornix::domain
