#pragma once

#include <string>
#include <utility>
#include <vector>

#include "domain/records/field_io.h"

namespace ornix::app {

// One setting of the editor as the command-line tool lists it.
struct SettingValue {
    domain::Field id;
    std::string control;     // "callsign"
    int record;              // the key of the record that carries it: 1 for "01"
    std::u16string caption;  // "Callsign"
    // The field's state: text as it stands, check boxes "0"/"1"/"2", option groups the
    // selected index or "", sliders their number.
    std::u16string field;
    // For people: check boxes "clear"/"ticked"/"greyed", option groups the selected
    // button's caption; otherwise as field.
    std::u16string shown;
};

// A setting's state as SettingValue::field gives it.
std::u16string field_state(const domain::FieldIo& io, domain::Field field);

// The captions of an option group's buttons, in order.
std::vector<std::u16string_view> option_captions(domain::Field field);

// Every field a configuration file carries, in the file's record order, each record's fields
// in the order of its value: of the window or of a FieldStore alike.
std::vector<SettingValue> setting_values(const domain::FieldIo& io);

// The settings of the fields in a store of their own, enabled states aside: what a file of
// them would hold.
domain::FieldStore settings_copy(const domain::FieldIo& io);

// The settings whose state differs between two listings of setting_values: (first, second).
std::vector<std::pair<SettingValue, SettingValue>> differing(
    const std::vector<SettingValue>& first, const std::vector<SettingValue>& second);

}  // namespace ornix::app
