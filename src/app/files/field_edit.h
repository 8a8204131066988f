#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::app {
class MainWindow;
}

// The settings by field name, for scripts: what each accepts, and setting one through the rules
// a user's input goes through (key filters, length limits, lists, ranges).
namespace ornix::app {

struct FieldInfo {
    std::string name;        // as `show --fields` prints it
    std::u16string caption;  // as the window labels it
    std::string accepts;     // for people: "0 to 15", "one of: ...", "at most 9 characters: ..."
    std::u16string default_value;
};

// Every field a configuration file carries, in record order, with its factory default.
std::vector<FieldInfo> field_infos();

// Sets the field called name to value as typed or picked by a user. Returns nullopt when done;
// otherwise the reason, naming the field and what it accepts (a value that a write would
// refuse, an SSID of 99, is refused too). After a refusal the window is not to be used.
std::optional<std::string> set_field(MainWindow& w, std::string_view name,
                                     std::u16string_view value);

// "name=value" split at the first "=", for --set; nullopt when there is no "=".
std::optional<std::pair<std::string, std::string>> split_assignment(std::string_view text);

}  // namespace ornix::app
