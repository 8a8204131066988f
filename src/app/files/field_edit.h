#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "domain/records/field_io.h"

// The settings by field name, for scripts: what each accepts, its value typed for JSON, and
// setting one through the rules a user's input goes through (key filters, length limits, lists,
// ranges). All of it works on any set of fields: a FieldStore, or the window.
namespace ornix::app {

// How a field's value reads in JSON.
enum class JsonType { string, number, boolean };

// A value as JSON gives it: null (an empty number), true/false, a whole number or a text.
using TypedValue = std::variant<std::monostate, bool, long long, std::u16string>;

struct FieldInfo {
    std::string name;        // as `show --fields` prints it
    std::u16string caption;  // as the listing names it
    JsonType type;
    std::string accepts;  // for people: "0 to 15", "one of: ...", "text of at most 9 characters"
    TypedValue default_value;
};

JsonType json_type(domain::Field field);
const char* json_type_name(JsonType type);

// Every field a configuration file carries, in record order, with its factory default.
std::vector<FieldInfo> field_infos();

// The fields of a configuration file, in record order.
const std::vector<domain::Field>& setting_fields();

// The value of a field as JSON gives it: numbers as numbers (as text where the number alone
// would not give the same record), check boxes as true/false, option groups as their button's
// caption, list choices and texts as texts.
TypedValue typed_value(const domain::FieldIo& io, domain::Field field);

// Sets the field called name to value as typed or picked by a user. Returns nullopt when done;
// otherwise the reason, naming the field and what it accepts, and the fields are not to be
// used. Refused: what the input rules would discard or cut, a text a list box does not hold or
// a record would not carry, a number outside the range the field's help states, a value that a
// file would not keep, and a value that a write would stop at (an SSID of 99). Check boxes also
// take true and false, option groups their buttons' captions.
std::optional<std::string> set_field(domain::FieldIo& io, std::string_view name,
                                     std::u16string_view value);

// The same for a value in JSON's types: null sets an empty text, a number its decimal text.
std::optional<std::string> set_typed_field(domain::FieldIo& io, std::string_view name,
                                           const TypedValue& value);

// "name=value" split at the first "=", for --set; nullopt when there is no "=".
std::optional<std::pair<std::string, std::string>> split_assignment(std::string_view text);

}  // namespace ornix::app
