/*
 * Describes, reads and sets the fields of a settings file by name. A name is looked up among the
 * fields of the file's record layouts, and a field's kind and row in the domain tables decide its
 * JSON type, the help text and the input rules. A set first changes the given fields, then tests
 * the result by writing them out as a file, loading that into a fresh store and comparing. A
 * refusal can therefore leave the fields already changed, and the caller must drop them. Reading
 * works on the fields as they are and tries alternatives on a copy.
 */
#include "app/files/field_edit.h"

#include <algorithm>

#include "app/files/config_file.h"
#include "app/files/settings_listing.h"
#include "app/window/catalogue.h"
#include "base/platform/text.h"
#include "domain/defaults/editor_fields.h"
#include "domain/records/field_rows.h"
#include "domain/records/layout.h"
#include "domain/records/values.h"

namespace ornix::app {

namespace {

using base::Kind;
using domain::Field;
using domain::field_row;
using domain::FieldRow;

// A whole number as a user writes it: an optional minus and digits, nothing around them.
std::optional<long long> whole_number(std::u16string_view text) {
    // Digits outside ASCII become several bytes in UTF-8, so the digit search below rejects them.
    const std::string digits = base::to_utf8(text);
    const std::size_t first = digits.starts_with('-') ? 1 : 0;
    // At most nine digits follow the sign, so the conversion cannot overflow and the result also
    // fits an int. "-12" passes with two digits; an empty text, a lone "-", "+5" and " 5" do not.
    // Leading zeros pass, and "007" gives 7.
    if (digits.size() == first || digits.size() - first > 9 ||
        digits.find_first_not_of("0123456789", first) != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(digits);
}

// Keeps sliders, whose JSON type is number too, out of the comparison by number in kept_by_file.
bool is_text_kind(Field field) {
    const Kind kind = domain::field_kind(field);
    return kind == Kind::text_box || kind == Kind::combo_box;
}

// A text box or combo box that holds nothing but a list item.
bool takes_items_only(const FieldRow& row) {
    return row.list_only || row.items_only;
}

std::string quoted_list(const std::vector<std::u16string>& items) {
    std::string list;
    for (const auto& item : items) {
        if (!list.empty()) list += ", ";
        list += '"' + base::to_utf8(item) + '"';
    }
    return list;
}

std::string accepted_characters(domain::KeyFilter filter) {
    switch (filter) {
        case domain::KeyFilter::upper_case:
            return "any characters (letters are upper-cased)";
        case domain::KeyFilter::digits:
            return "0-9";
        case domain::KeyFilter::signed_digits:
            return "0-9, and - in front";
        case domain::KeyFilter::none:
            break;
    }
    return "any characters";
}

std::string accepts(Field field) {
    const FieldRow& row = field_row(field);
    switch (domain::field_kind(field)) {
        case Kind::check_box:
            return "true or false (or 1 or 0)";
        case Kind::option_group: {
            std::vector<std::u16string> captions;
            for (auto caption : option_captions(field)) captions.emplace_back(caption);
            return "one of: " + quoted_list(captions) + " (or 0 to " +
                   std::to_string(captions.size() - 1) + ")";
        }
        case Kind::slider:
            return "a number from " + domain::range_text(row.range);
        default:
            break;
    }
    // Tested before the number case, since a list field can be a number by its filter or range and
    // yet take nothing but its items.
    if (takes_items_only(row)) return "one of: " + quoted_list(domain::list_items(row.list));
    if (json_type(field) == JsonType::number) {
        if (!row.range.given()) {
            return "a whole number of at most " + std::to_string(row.limit) + " characters";
        }
        return "a number from " + domain::range_text(row.range) +
               (row.may_be_empty ? ", or empty" : "");
    }
    // The parts are joined in a fixed order: length, characters, range, list. A limit of 0 means
    // there is no length to state, and an empty list adds nothing.
    std::string text = "text";
    if (row.limit > 0) {
        text += " of at most " + std::to_string(row.limit) +
                (row.limit == 1 ? " character" : " characters");
    }
    text += ": " + accepted_characters(row.filter);
    if (row.range.given()) text += "; a number from " + domain::range_text(row.range);
    const auto& items = domain::list_items(row.list);
    if (!items.empty()) text += "; listed: " + quoted_list(items);
    return text;
}

// Sets the field to the value, or returns false when it is not one the field takes.
bool assign(domain::FieldIo& io, Field field, std::u16string_view value) {
    const FieldRow& row = field_row(field);
    switch (domain::field_kind(field)) {
        // The match is exact, so "True" is refused. The greyed state, which typed_value reads as
        // true, cannot be set from here.
        case Kind::check_box:
            if (value == u"1" || value == u"true") {
                io.set_check(field, domain::kBoxTicked);
            } else if (value == u"0" || value == u"false") {
                io.set_check(field, domain::kBoxClear);
            } else {
                return false;
            }
            return true;
        case Kind::option_group: {
            const auto captions = option_captions(field);
            // Captions are tried first and a position counted from 0 second, so a caption that is
            // itself a number wins over the position. With three captions "2" picks the last one
            // and "3" is refused.
            auto index = static_cast<std::size_t>(
                std::find(captions.begin(), captions.end(), value) - captions.begin());
            if (index == captions.size()) {
                const auto number = whole_number(value);
                if (!number || *number < 0 || *number >= static_cast<long long>(captions.size()))
                    return false;
                index = static_cast<std::size_t>(*number);
            }
            io.set_option(field, index, true);
            return true;
        }
        case Kind::slider: {
            const auto number = whole_number(value);
            // Both ends of the range are allowed. The test comes before the cast and the set, so a
            // refused number leaves the slider where it was.
            if (!number || *number < row.range.min || *number > row.range.max) return false;
            io.set_slider(field, static_cast<int>(*number));
            return true;
        }
        default:
            break;
    }
    if (takes_items_only(row)) {
        const auto& items = domain::list_items(row.list);
        if (std::find(items.begin(), items.end(), value) == items.end()) return false;
        io.set_text(field, std::u16string(value));
        return true;
    }
    const auto typed = domain::typed_text(field, value);
    if (!typed) return false;
    // What the field will hold: typed keys, then its rules (the window's reactions, a store's
    // own settling). Anything else would mean part of the value was dropped.
    const std::u16string expected = domain::settled_text(field, *typed);
    // The range is tested on the settled text, not on the text as typed, and before the set, so a
    // number out of range does not reach the field.
    if (!domain::within_range(field, expected)) return false;
    io.set_text(field, *typed);
    // Reads the field back, because the fields may apply rules of their own on a set. A difference
    // refuses the value, though the field has changed by then.
    return io.text(field) == expected;
}

// Whether a file of the fields, loaded again, gives the field back: as it stands, or for a
// number the same number (a record pads "7" to "07").
bool kept_by_file(const domain::FieldIo& io, Field field) {
    domain::FieldStore reloaded = store_at_start();
    // The whole file is written and loaded, not just this field's record. A record that cannot be
    // built is missing from the bytes, and the field then reads back with its start value.
    apply_lines(reloaded, file_bytes(io), [](const std::u16string&) {});
    const std::u16string now = field_state(io, field);
    const std::u16string back = field_state(reloaded, field);
    if (now == back) return true;
    // Only number fields with a text may differ in form: "7" and "07" both give 7 and count as
    // kept. Sliders, check boxes and plain texts must match exactly.
    if (json_type(field) != JsonType::number || !is_text_kind(field)) return false;
    const auto number = whole_number(now);
    return number && number == whole_number(back);
}

std::u16string value_text(const TypedValue& value) {
    struct Text {
        std::u16string operator()(std::monostate) const { return {}; }
        std::u16string operator()(bool b) const { return b ? u"true" : u"false"; }
        std::u16string operator()(long long n) const { return base::from_utf8(std::to_string(n)); }
        std::u16string operator()(const std::u16string& text) const { return text; }
    };
    // The result is in the form assign parses: null becomes an empty text, true the word "true"
    // and 12 the text "12".
    return std::visit(Text{}, value);
}

std::optional<Field> setting_named(std::string_view name) {
    const auto& fields = setting_fields();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](Field f) { return domain::field_name(f) == name; });
    if (found == fields.end()) return std::nullopt;
    return *found;
}

std::string unknown_field(std::string_view name) {
    std::vector<std::string> names;
    for (Field f : setting_fields()) names.emplace_back(domain::field_name(f));
    std::string message = "unknown field '" + std::string(name) + "'";
    if (auto nearest = base::nearest_name(name, names))
        message += "; did you mean '" + *nearest + "'?";
    return message + " ('ornixcfg fields' lists them)";
}

}  // namespace

// Decides how a value is written to JSON and also whether kept_by_file may compare it as a number.
JsonType json_type(Field field) {
    const FieldRow& row = field_row(field);
    switch (domain::field_kind(field)) {
        case Kind::check_box:
            return JsonType::boolean;
        case Kind::slider:
            return JsonType::number;
        case Kind::option_group:
            return JsonType::string;
        default:
            break;
    }
    // A range with decimals does not make a number, as whole_number cannot read a decimal point;
    // without a digit filter such a field stays a string.
    const bool whole = row.range.given() && row.range.decimals == 0;
    const bool digits =
        row.filter == domain::KeyFilter::digits || row.filter == domain::KeyFilter::signed_digits;
    return whole || digits ? JsonType::number : JsonType::string;
}

const char* json_type_name(JsonType type) {
    switch (type) {
        case JsonType::number:
            return "number";
        case JsonType::boolean:
            return "boolean";
        case JsonType::string:
            break;
    }
    return "string";
}

const std::vector<Field>& setting_fields() {
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    // Each key in the file order must have a layout, since the lookup result is used without a
    // test.
    static const std::vector<Field> fields = [] {
        std::vector<Field> all;
        for (int key : domain::file_order()) {
            for (const domain::FieldSlot& slot : domain::find_layout(key)->fields)
                all.push_back(slot.field);
        }
        return all;
    }();
    return fields;
}

TypedValue typed_value(const domain::FieldIo& io, Field field) {
    switch (domain::field_kind(field)) {
        case Kind::check_box:
            // As a file writes it: a greyed box counts as ticked.
            return io.check(field) != domain::kBoxClear;
        case Kind::slider:
            return static_cast<long long>(io.slider(field));
        case Kind::option_group:
            // A group with no button selected reads as null.
            if (auto selected = io.selected(field)) {
                return std::u16string(option_captions(field).at(*selected));
            }
            return std::monostate{};
        default:
            break;
    }
    const std::u16string& text = io.text(field);
    if (json_type(field) != JsonType::number) return text;
    if (text.empty()) return std::monostate{};
    const auto number = whole_number(text);
    // A text that whole_number cannot read, such as one of ten digits, is given as it stands.
    if (!number) return text;
    const std::u16string plain = base::from_utf8(std::to_string(*number));
    if (plain == text) return *number;
    // "01" where the record pads the number with zeros anyway is the number 1; where the
    // record keeps the zeros (a passcode), the text stays.
    domain::FieldStore as_number = settings_copy(io);
    // The plain number goes into a copy, as io is only read here. If the record line comes out the
    // same, the zeros carry nothing and the number alone is enough.
    as_number.set_text(field, plain);
    const int key = domain::record_of(field);
    if (domain::record_line(as_number, key, domain::Form::file) ==
        domain::record_line(io, key, domain::Form::file)) {
        return *number;
    }
    return text;
}

std::vector<FieldInfo> field_infos() {
    domain::FieldStore defaults = store_at_start();
    // The factory values go over the start state, so each default below is read by the same
    // typed_value as a live field.
    domain::set_editor_fields(defaults, &domain::EditorField::factory);
    std::vector<FieldInfo> infos;
    for (Field field : setting_fields()) {
        infos.push_back({std::string(domain::field_name(field)),
                         std::u16string(listed_caption(field)), json_type(field), accepts(field),
                         typed_value(defaults, field)});
    }
    return infos;
}

std::optional<std::string> set_field(domain::FieldIo& io, std::string_view name,
                                     std::u16string_view value) {
    const auto field = setting_named(name);
    if (!field) return unknown_field(name);
    const std::string refused =
        std::string(name) + ": \"" + base::to_utf8(value) + "\" is not accepted; ";
    // A value the write would stop at is refused here, not halfway through a write.
    const auto check_before = domain::check_before_write(io);
    if (!assign(io, *field, value))
        return refused + std::string(name) + " takes " + accepts(*field);
    // Must follow assign, because the test writes out the fields with the new value in them.
    if (!kept_by_file(io, *field)) return refused + "a settings file would not keep it as it is";
    const auto check_after = domain::check_before_write(io);
    // A message that was there before and has not changed does not refuse the value, so a problem
    // in one field does not block setting another.
    if (check_after && check_after != check_before) return refused + base::to_utf8(*check_after);
    return std::nullopt;
}

std::optional<std::string> set_typed_field(domain::FieldIo& io, std::string_view name,
                                           const TypedValue& value) {
    const auto field = setting_named(name);
    if (!field) return unknown_field(name);
    // Without this test, true would be stored as the word "true" in a text field. Numbers need no
    // such test: 1 ticks a check box, and in an option group it picks the second button.
    if (std::holds_alternative<bool>(value) && domain::field_kind(*field) != Kind::check_box) {
        return std::string(name) + ": " + base::to_utf8(value_text(value)) + " is not accepted; " +
               std::string(name) + " takes " + accepts(*field);
    }
    return set_field(io, name, value_text(value));
}

std::optional<std::pair<std::string, std::string>> split_assignment(std::string_view text) {
    const auto equals = text.find('=');
    // An empty name is refused as well, so "=5" gives nullopt. "name=" is allowed and gives an
    // empty value, and "a=b=c" gives "a" and "b=c".
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    return std::pair{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

}  // namespace ornix::app
