#include "app/files/settings_listing.h"

#include <stdexcept>

#include "app/window/main_window.h"
#include "domain/records/layout.h"
#include "domain/records/values.h"

namespace ornix::app {

namespace {

using namespace ornix::base;

SettingValue value_of(const Control& c, const domain::RecordLayout& row,
                      const domain::FieldSlot& slot) {
    SettingValue v{
        std::string(domain::field_name(slot.field)), row.key, std::u16string(slot.caption), {}, {}};
    v.field = field_state(c);
    v.shown = v.field;
    if (const auto* check = dynamic_cast<const CheckBox*>(&c)) {
        v.shown = check->value() == CheckBox::clear    ? u"clear"
                  : check->value() == CheckBox::ticked ? u"ticked"
                                                       : u"greyed";
    } else if (const auto* group = dynamic_cast<const OptionGroup*>(&c)) {
        if (auto selected = group->selected()) v.shown = group->button(*selected).caption;
    }
    return v;
}

}  // namespace

std::u16string field_state(const Control& c) {
    if (const auto* text = dynamic_cast<const TextBox*>(&c)) return text->text();
    if (const auto* combo = dynamic_cast<const ComboBox*>(&c)) return combo->text();
    if (const auto* check = dynamic_cast<const CheckBox*>(&c)) {
        return domain::decimal(check->value());
    }
    if (const auto* group = dynamic_cast<const OptionGroup*>(&c)) {
        auto selected = group->selected();
        return selected ? domain::decimal(static_cast<int>(*selected)) : std::u16string();
    }
    if (const auto* slider = dynamic_cast<const Slider*>(&c)) {
        return domain::decimal(slider->value());
    }
    throw std::logic_error(c.name() + " is not a setting");
}

std::vector<SettingValue> setting_values(const MainWindow& w) {
    std::vector<SettingValue> values;
    // In record order, each record's fields in the order of its value.
    for (int key : domain::file_order()) {
        const domain::RecordLayout& row = *domain::find_layout(key);
        for (const domain::FieldSlot& slot : row.fields) {
            values.push_back(value_of(w.control(slot.field), row, slot));
        }
    }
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

}  // namespace ornix::app
