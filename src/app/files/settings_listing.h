#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ornix::base {
class Control;
}

namespace ornix::app {
class MainWindow;
}

namespace ornix::app {

// One setting of the editor as the command-line tool lists it.
struct SettingValue {
    std::string control;     // "callsign"
    int record;              // the key of the record that carries it: 1 for "01"
    std::u16string caption;  // "Callsign"
    // The control's state: text as it stands, check boxes "0"/"1"/"2", option groups the
    // selected index or "", sliders their number.
    std::u16string field;
    // For people: check boxes "clear"/"ticked"/"greyed", option groups the selected
    // button's caption; otherwise as field.
    std::u16string shown;
};

// A setting control's state as SettingValue::field gives it.
std::u16string field_state(const base::Control& c);

// Every control a configuration file carries, in the file's record order.
std::vector<SettingValue> setting_values(const MainWindow& w);

// The settings whose state differs between two listings of setting_values: (first, second).
std::vector<std::pair<SettingValue, SettingValue>> differing(
    const std::vector<SettingValue>& first, const std::vector<SettingValue>& second);

}  // namespace ornix::app
