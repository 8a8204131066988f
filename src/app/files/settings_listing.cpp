/*
 * Reads the editor's settings through a FieldIo and turns them into listings that can be printed,
 * copied or compared. setting_values walks the record layouts and takes each state from
 * field_state, adding a wording for people. settings_copy runs that same listing back into a fresh
 * store, and differing sets two listings side by side. Nothing here writes to the FieldIo it is
 * given.
 */
#include "app/files/settings_listing.h"

#include <stdexcept>

#include "app/window/catalogue.h"
#include "domain/records/layout.h"
#include "domain/records/values.h"

namespace ornix::app {

using base::Kind;
using domain::Field;

std::u16string field_state(const domain::FieldIo& io, Field field) {
    switch (domain::field_kind(field)) {
        case Kind::text_box:
        case Kind::combo_box:
            return io.text(field);
        case Kind::check_box:
            return domain::decimal(io.check(field));
        case Kind::option_group: {
            auto selected = io.selected(field);
            // A group with no button selected gives the empty text, which keeps it distinct from
            // "0", the first button.
            return selected ? domain::decimal(static_cast<int>(*selected)) : std::u16string();
        }
        case Kind::slider:
            return domain::decimal(io.slider(field));
        default:
            throw std::logic_error(std::string(domain::field_name(field)) + " is not a setting");
    }
}

// Matches catalogue entries by the field's name, so the position of a caption follows the
// catalogue's order and must agree with the index that selected() gives.
std::vector<std::u16string_view> option_captions(Field field) {
    std::vector<std::u16string_view> captions;
    for (const ControlSpec& spec : catalogue()) {
        if (spec.name == domain::field_name(field)) captions.push_back(spec.caption);
    }
    return captions;
}

std::vector<SettingValue> setting_values(const domain::FieldIo& io) {
    std::vector<SettingValue> values;
    for (int key : domain::file_order()) {
        // Dereferenced unchecked: every key that file_order gives must have a layout.
        const domain::RecordLayout& row = *domain::find_layout(key);
        for (const domain::FieldSlot& slot : row.fields) {
            SettingValue v{slot.field,
                           std::string(domain::field_name(slot.field)),
                           row.key,
                           std::u16string(listed_caption(slot.field)),
                           field_state(io, slot.field),
                           {}};
            // The raw state stands for text and sliders, and for a group with nothing selected;
            // the branches below replace it for the rest.
            v.shown = v.field;
            if (domain::field_kind(slot.field) == Kind::check_box) {
                const int check = io.check(slot.field);
                v.shown = check == domain::kBoxClear    ? u"clear"
                          : check == domain::kBoxTicked ? u"ticked"
                                                        : u"greyed";
            } else if (auto selected = domain::field_kind(slot.field) == Kind::option_group
                                           ? io.selected(slot.field)
                                           : std::nullopt) {
                // at() throws std::out_of_range when the catalogue has fewer captions than the
                // index needs: index 2 takes at least three.
                v.shown = option_captions(slot.field).at(*selected);
            }
            values.push_back(std::move(v));
        }
    }
    return values;
}

domain::FieldStore settings_copy(const domain::FieldIo& io) {
    domain::FieldStore copy = store_at_start();
    for (const SettingValue& v : setting_values(io)) {
        switch (domain::field_kind(v.id)) {
            case Kind::check_box:
                copy.set_check(v.id, io.check(v.id));
                break;
            case Kind::option_group:
                // With nothing selected no option is set, so the group keeps what store_at_start
                // gave it.
                if (auto selected = io.selected(v.id)) copy.set_option(v.id, *selected, true);
                break;
            case Kind::slider:
                copy.set_slider(v.id, io.slider(v.id));
                break;
            default:
                // A list-only box of a new window holds a text that is none of its items.
                if (copy.text(v.id) != v.field) copy.set_text(v.id, v.field);
        }
    }
    return copy;
}

// Pairs entries by position, not by id, so both listings must come from setting_values. Entries
// beyond the shorter listing are ignored, and shown plays no part in the comparison.
std::vector<std::pair<SettingValue, SettingValue>> differing(
    const std::vector<SettingValue>& first, const std::vector<SettingValue>& second) {
    std::vector<std::pair<SettingValue, SettingValue>> pairs;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        if (first[i].field != second[i].field) pairs.emplace_back(first[i], second[i]);
    }
    return pairs;
}

}  // namespace ornix::app
