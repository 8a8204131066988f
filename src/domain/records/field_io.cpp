/*
 * Keeps each field's value in an array indexed by the field, with limits and list rules taken from
 * the field rows. The setters for texts, boxes and sliders test a value before storing it, so a
 * refused one throws and the old value stays.
 */
#include "domain/records/field_io.h"

#include "base/platform/text.h"
#include "base/toolkit/controls.h"
#include "domain/records/field_rows.h"

namespace ornix::domain {

FieldStore::FieldStore() {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        // The default of 0 could lie outside a slider's range.
        if (field_kind(field) == base::Kind::slider) values_[i].slider = field_row(field).range.min;
    }
}

int FieldStore::slider_min(Field field) const {
    return field_row(field).range.min;
}

bool FieldStore::refuses_text(Field field, std::u16string_view text) const {
    // The qualifier is needed: a bare refuses_text would find this member and call itself without
    // end.
    return domain::refuses_text(field, text);
}

void FieldStore::set_text(Field field, std::u16string text) {
    if (refuses_text(field, text)) {
        throw base::ControlError(std::string(field_name(field)) + ": \"" + base::to_utf8(text) +
                                 "\" is not in the list");
    }
    // The text is tested as given and settled only afterwards; it is moved last because the error
    // message still reads it.
    at(field).text = settled_text(field, std::move(text));
}

void FieldStore::set_check(Field field, int value) {
    if (value < kBoxClear || value > kBoxGreyed) {
        throw base::ControlError(std::string(field_name(field)) + ": invalid value");
    }
    at(field).check = value;
}

void FieldStore::set_slider(Field field, int value) {
    const NumberRange& range = field_row(field).range;
    if (value < range.min || value > range.max) {
        throw base::ControlError(std::string(field_name(field)) + ": " + std::to_string(value) +
                                 " outside " + std::to_string(range.min) + ".." +
                                 std::to_string(range.max));
    }
    at(field).slider = value;
}

}  // namespace ornix::domain
