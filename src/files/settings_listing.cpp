#include "files/settings_listing.h"

#include <stdexcept>

#include "app/main_window.h"
#include "config/values.h"

namespace ornix::files {

namespace {

using namespace ornix::toolkit;

struct Setting {
    const char* control;
    int record;  // the key of the record that carries it
    const char16_t* caption;
};

// In record order: 01 to 31, each record's controls in the order of its value.
constexpr Setting kSettings[] = {
    {"Text1", 1, u"Callsign"},
    {"Combo5", 1, u"SSID"},
    {"Combo2", 2, u"PTT Delay ms"},
    {"Option2", 3, u"Decode Output"},
    {"Check1", 4, u"MIC-E"},
    {"Text4", 6, u"Overlay"},
    {"Combo7", 6, u"Symbol"},
    {"Combo3", 7, u"Trans Mode"},
    {"Text10", 8, u"Delay Time(s)"},
    {"Text6", 9, u"Status Text"},
    {"Text7", 10, u"Comment Text"},
    {"Check2", 12, u"Digi Enable"},
    {"Combo8", 12, u"ALIAS"},
    {"Check5", 13, u"Auto Power off"},
    {"Check4", 14, u"Map Offset"},
    {"Combo6", 14, u"Lon"},
    {"Combo4", 14, u"Lat"},
    {"Check6", 15, u"Virtual GPS"},
    {"Text2", 15, u"Virtual GPS report"},
    {"Text3", 16, u"Tx/Rx"},
    {"Check3", 17, u"Beep"},
    {"Text8", 18, u"Low speed"},
    {"Text9", 18, u"Slow rate"},
    {"Text11", 18, u"Hight speed"},
    {"Text12", 18, u"Fast rate"},
    {"Text13", 18, u"Turn slope"},
    {"Text14", 18, u"Turn angle"},
    {"Text15", 18, u"Turn time"},
    {"Check7", 19, u"HIght ALT"},
    {"Check8", 20, u"Busy Wait free"},
    {"Slider2", 21, u"Tx volume"},
    {"Slider1", 22, u"Rx volume"},
    {"Option1", 23, u"TX power"},
    {"Check9", 24, u"Tx serial UI out"},
    {"Combo1", 25, u"Path1"},
    {"Combo9", 25, u"Path1 SSID"},
    {"Combo10", 26, u"Path2"},
    {"Combo11", 26, u"Path2 SSID"},
    {"Combo12", 27, u"Path3"},
    {"Combo13", 27, u"Path3 SSID"},
    {"Combo14", 28, u"MIC-E message"},
    {"Check10", 28, u"Volt"},
    {"Check11", 28, u"Temp"},
    {"Check12", 28, u"TF/X"},
    {"Slider3", 28, u"Squelch"},
    {"Check15", 28, u"Blue LED"},
    {"Check13", 28, u"Telemetry"},
    {"Text16", 28, u"Telemetry every"},
    {"Check14", 28, u"Enable slot"},
    {"Text17", 28, u"Timeslot/m"},
    {"Check16", 28, u"DCD"},
    {"Combo16", 28, u"Backlight"},
    {"Combo18", 28, u"km/mi"},
    {"Text27", 29, u"GPRS callsign"},
    {"Combo17", 29, u"GPRS SSID"},
    {"Text25", 30, u"GPRS passcode"},
    {"Combo15", 31, u"GPRS server"},
};

SettingValue value_of(const Control& c, const Setting& s) {
    SettingValue v{s.control, s.record, s.caption, {}, {}};
    if (const auto* text = dynamic_cast<const TextBox*>(&c)) {
        v.field = text->text();
    } else if (const auto* combo = dynamic_cast<const ComboBox*>(&c)) {
        v.field = combo->text();
    } else if (const auto* check = dynamic_cast<const CheckBox*>(&c)) {
        v.field = config::decimal(check->value());
        v.shown = check->value() == CheckBox::clear    ? u"clear"
                  : check->value() == CheckBox::ticked ? u"ticked"
                                                       : u"greyed";
        return v;
    } else if (const auto* group = dynamic_cast<const OptionGroup*>(&c)) {
        if (auto selected = group->selected()) {
            v.field = config::decimal(static_cast<int>(*selected));
            v.shown = group->button(*selected).caption;
        }
        return v;
    } else if (const auto* slider = dynamic_cast<const Slider*>(&c)) {
        v.field = config::decimal(slider->value());
    } else {
        throw std::logic_error(std::string(s.control) + " is not a setting");
    }
    v.shown = v.field;
    return v;
}

}  // namespace

std::vector<SettingValue> setting_values(const app::MainWindow& w) {
    std::vector<SettingValue> values;
    for (const Setting& s : kSettings) values.push_back(value_of(w.get<Control>(s.control), s));
    return values;
}

std::vector<std::pair<SettingValue, SettingValue>> differing(
    const std::vector<SettingValue>& first, const std::vector<SettingValue>& second) {
    std::vector<std::pair<SettingValue, SettingValue>> pairs;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        if (first[i].field != second[i].field) pairs.emplace_back(first[i], second[i]);
    }
    return pairs;
}

}  // namespace ornix::files
