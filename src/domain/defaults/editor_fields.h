#pragma once

#include <optional>
#include <span>

#include "domain/records/field_io.h"
#include "domain/records/field_rows.h"

// The editor's fields as a read clears them and as Load Default fills them: the plain values of
// the field rows (records/field_rows.h), then the steps whose order matters.
namespace ornix::domain {

// One step, by the control's field. A control set at different points by the two
// procedures, or set twice by one, has a step for each point.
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
