#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "domain/records/field_io.h"

// The editor's fields as a read clears them and as Load Default fills them: one table, so that
// a new setting is one more row.
namespace ornix::domain {

// What one step sets a control to.
struct TextValue {  // a text box's or combo box's text
    std::u16string_view text;
};
struct TickValue {  // a check box, ticked or clear
    bool ticked;
};
struct OptionValue {  // one button of an option group, selected or not
    int index;
    bool selected;
};
struct SliderValue {
    int value;
};
struct SliderLowest {};  // a slider's lowest position, never below 0
struct EnabledValue {    // whether any control takes input
    bool enabled;
};
struct CaptionValue {  // a label's caption
    std::u16string_view caption;
};
using FieldValue = std::variant<TextValue, TickValue, OptionValue, SliderValue, SliderLowest,
                                EnabledValue, CaptionValue>;

// One step, by the control's field. A control set at different points by the two
// procedures, or set twice by one, has a row for each point.
struct EditorField {
    Field field;
    std::optional<FieldValue> reset;    // what a read clears it to; none: a read leaves it
    std::optional<FieldValue> factory;  // what Load Default sets; none: Load Default leaves it
};

// Which of the two procedures: &EditorField::reset or &EditorField::factory.
using EditorColumn = std::optional<FieldValue> EditorField::*;

// Every step of both procedures, in the order they run them.
std::span<const EditorField> editor_fields();

// Sets one field as a step says.
void set_field(FieldIo& io, Field field, const FieldValue& value);

// Runs one column of the table: each step in order (in the window, with its reactions).
void set_editor_fields(FieldIo& io, EditorColumn column);

}  // namespace ornix::domain
