#include "files/settings_listing.h"

#include <stdexcept>

#include "app/main_window.h"
#include "config/values.h"

namespace ornix::files {

namespace {

using namespace ornix::toolkit;

struct Setting {
    const char* control;
    const char16_t* caption;
};

// In record order: 01 to 31, each record's controls in the order of its value.
constexpr Setting kSettings[] = {
    {"Text1", u"Callsign"},
    {"Combo5", u"SSID"},
    {"Combo2", u"PTT Delay ms"},
    {"Option2", u"Decode Output"},
    {"Check1", u"MIC-E"},
    {"Text4", u"Overlay"},
    {"Combo7", u"Symbol"},
    {"Combo3", u"Trans Mode"},
    {"Text10", u"Delay Time(s)"},
    {"Text6", u"Status Text"},
    {"Text7", u"Comment Text"},
    {"Check2", u"Digi Enable"},
    {"Combo8", u"ALIAS"},
    {"Check5", u"Auto Power off"},
    {"Check4", u"Map Offset"},
    {"Combo6", u"Lon"},
    {"Combo4", u"Lat"},
    {"Check6", u"Virtual GPS"},
    {"Text2", u"Virtual GPS report"},
    {"Text3", u"Tx/Rx"},
    {"Check3", u"Beep"},
    {"Text8", u"Low speed"},
    {"Text9", u"Slow rate"},
    {"Text11", u"Hight speed"},
    {"Text12", u"Fast rate"},
    {"Text13", u"Turn slope"},
    {"Text14", u"Turn angle"},
    {"Text15", u"Turn time"},
    {"Check7", u"HIght ALT"},
    {"Check8", u"Busy Wait free"},
    {"Slider2", u"Tx volume"},
    {"Slider1", u"Rx volume"},
    {"Option1", u"TX power"},
    {"Check9", u"Tx serial UI out"},
    {"Combo1", u"Path1"},
    {"Combo9", u"Path1 SSID"},
    {"Combo10", u"Path2"},
    {"Combo11", u"Path2 SSID"},
    {"Combo12", u"Path3"},
    {"Combo13", u"Path3 SSID"},
    {"Combo14", u"MIC-E message"},
    {"Check10", u"Volt"},
    {"Check11", u"Temp"},
    {"Check12", u"TF/X"},
    {"Slider3", u"Squelch"},
    {"Check15", u"Blue LED"},
    {"Check13", u"Telemetry"},
    {"Text16", u"Telemetry every"},
    {"Check14", u"Enable slot"},
    {"Text17", u"Timeslot/m"},
    {"Check16", u"DCD"},
    {"Combo16", u"Backlight"},
    {"Combo18", u"km/mi"},
    {"Text27", u"GPRS callsign"},
    {"Combo17", u"GPRS SSID"},
    {"Text25", u"GPRS passcode"},
    {"Combo15", u"GPRS server"},
};

SettingValue value_of(const Control& c, const Setting& s) {
    SettingValue v{s.control, s.caption, {}, {}};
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

}  // namespace ornix::files
