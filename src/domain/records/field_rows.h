#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "domain/records/fields.h"
#include "domain/records/lists.h"

// What the domain knows of each field beyond its kind, one row per field in fields.h: the rules
// its input goes through and its plain defaults. The window sets its controls up from these
// rows and a FieldStore keeps its values by them, so a file gives the same settings in both.
namespace ornix::domain {

// What one step of the defaults sets a control to.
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

// What a typed character becomes: letters in upper case; digits alone; or digits and a "-" in
// front (a passcode of -1 receives only).
enum class KeyFilter { none, upper_case, digits, signed_digits };

// From min to max, whole numbers or with `decimals` places; none while min is not below max.
struct NumberRange {
    int min = 0;
    int max = 0;
    int decimals = 0;

    constexpr bool given() const { return min < max; }
};

struct FieldRow {
    KeyFilter filter = KeyFilter::none;  // each typed character goes through it
    bool trim = false;                   // leading and trailing spaces go whenever the text changes
    std::size_t limit = 0;               // the most characters the text holds; 0: no limit
    List list = List::none;              // the items a combo box offers
    bool list_only = false;              // the box refuses a text that is not one of its items
    // Its record carries nothing but the list's items, though the box takes typing.
    bool items_only = false;
    // A slider's range; for a text, the numbers its help states, marked in the window when a
    // value lies outside and refused as a new value on the command line.
    NumberRange range{};
    bool may_be_empty = false;  // beside the range, the field may stay empty
    // What a read resets it to and what Load Default sets, where that step may run at any
    // point of either; none: the procedure leaves it, or sets it among the ordered steps.
    std::optional<FieldValue> reset = std::nullopt;
    std::optional<FieldValue> factory = std::nullopt;
};

namespace field_rows {

// The words the rows in fields.h are written with.
using enum KeyFilter;
inline constexpr FieldValue empty = TextValue{u""};
inline constexpr FieldValue clear = TickValue{false};
inline constexpr FieldValue ticked = TickValue{true};
inline constexpr FieldValue lowest = SliderLowest{};
inline constexpr std::u16string_view kVirtualReport = u"!3035.00N/11417.00ErPHG1010";
constexpr FieldValue text(std::u16string_view value) {
    return TextValue{value};
}
constexpr FieldValue slider(int value) {
    return SliderValue{value};
}

inline constexpr FieldRow kRows[] = {
#define ORNIX_FIELD_ROW(kind, name, ...) FieldRow{__VA_ARGS__},
    ORNIX_FIELDS(ORNIX_FIELD_ROW)
#undef ORNIX_FIELD_ROW
};

}  // namespace field_rows

constexpr const FieldRow& field_row(Field field) {
    return field_rows::kRows[static_cast<std::size_t>(field)];
}

// A typed character through the filter: what reaches the field, or 0 when it is discarded.
// in_front: the key goes to the very front of the text, and no "-" stands there after it.
char16_t filter_key(KeyFilter filter, char16_t ch, bool in_front);

// The text a field holds once it was set to `text` from code: cut at a NUL (a native edit box
// holds a C string), cut to the limit, and trimmed where the field trims.
std::u16string settled_text(Field field, std::u16string text);

// The text as typing it key by key would leave it, or nullopt when the filter discards a key
// or the text is longer than the field takes.
std::optional<std::u16string> typed_text(Field field, std::u16string_view text);

// Whether setting the text would be refused: a list-only box and a text not among its items.
bool refuses_text(Field field, std::u16string_view text);

// Whether the text is a number within the field's stated range (always, for a field without
// one); an empty text is within when the field may stay empty.
bool within_range(Field field, std::u16string_view text);

// "1 to 999", "136.0000 to 174.0000".
std::string range_text(const NumberRange& range);

}  // namespace ornix::domain
