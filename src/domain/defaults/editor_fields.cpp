#include "domain/defaults/editor_fields.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ornix::domain {

namespace {

using F = Field;

constexpr std::optional<FieldValue> kLeaves = std::nullopt;
constexpr FieldValue kEmpty = TextValue{u""};
constexpr FieldValue kClear = TickValue{false};
constexpr FieldValue kDisabled = EnabledValue{false};
constexpr FieldValue kEnabled = EnabledValue{true};

constexpr FieldValue text(std::u16string_view value) {
    return TextValue{value};
}
constexpr FieldValue option(int index, bool selected) {
    return OptionValue{index, selected};
}

// The steps that follow the plain values of the field rows, in this order: each raises the
// control's reactions, and some read or change what another step sets (the virtual position's
// rule reads the transmit mode; a check box enables the companion that a later step disables
// again). The two "Decode Output" steps of a read leave no button selected.
constexpr std::array kOrderedSteps = {
    EditorField{F::path1, kEmpty, text(u"WIDE1")},
    EditorField{F::path2, kEmpty, text(u"WIDE2")},
    EditorField{F::path3, kEmpty, text(u"WIDE3")},
    EditorField{F::digipeater, kClear, kClear},
    EditorField{F::digi_alias, kDisabled, kDisabled},
    EditorField{F::transmit_mode, kEmpty, text(u"Manual+Auto")},
    EditorField{F::decode_output, option(0, true), option(0, true)},
    EditorField{F::tx_power, option(0, false), option(0, true)},
    EditorField{F::decode_output, option(0, false), kLeaves},
    EditorField{F::telemetry, kClear, kClear},
    EditorField{F::telemetry_every, kDisabled, kDisabled},
    EditorField{F::time_slot, kDisabled, kDisabled},
    EditorField{F::virtual_gps, kClear, kClear},
    EditorField{F::virtual_gps_report, kDisabled, kDisabled},
    // Not settings, but set at this point of the sequence.
    EditorField{F::status_line, kLeaves, CaptionValue{u"Default Load Successed"}},
    EditorField{F::read_button, kEnabled, kEnabled},
    EditorField{F::write_button, kLeaves, kEnabled},
};

}  // namespace

std::span<const EditorField> editor_fields() {
    static const std::vector<EditorField> steps = [] {
        std::vector<EditorField> all;
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            const auto field = static_cast<Field>(i);
            const FieldRow& row = field_row(field);
            if (row.reset || row.factory) all.push_back({field, row.reset, row.factory});
        }
        all.insert(all.end(), kOrderedSteps.begin(), kOrderedSteps.end());
        return all;
    }();
    return steps;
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
