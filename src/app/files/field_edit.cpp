#include "app/files/field_edit.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "app/files/settings_listing.h"
#include "app/window/main_window.h"
#include "app/window/reactions.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"

namespace ornix::app {

namespace {

using namespace ornix::base;

// Boxes whose text is a number in a range wider than their lists offer: the SSIDs (0 to 15,
// the list shows 1 to 14); the login SSID may also stay empty.
struct NumberRange {
    const char* control;
    int min;
    int max;
    bool may_be_empty;
};
constexpr NumberRange kNumberRanges[] = {{"ssid", 0, 15, false}, {"gprs_ssid", 0, 15, true}};

const NumberRange* number_range(const Control& c) {
    for (const auto& range : kNumberRanges) {
        if (c.name() == range.control) return &range;
    }
    return nullptr;
}

std::optional<int> parse_int(std::u16string_view text) {
    const std::string digits = base::to_utf8(text);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return value;
}

// The printable characters a key hook lets through, as ranges ("0-9 A-Z"); "any characters"
// when it takes them all. Letters it upper-cases count as taken, with a note.
std::string accepted_characters(const KeyHook& hook) {
    if (!hook) return "any characters";
    std::vector<char16_t> taken;
    bool upper_cased = false;
    for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
        const char16_t result = hook(ch);
        if (result == ch) {
            taken.push_back(ch);
        } else if (ch >= u'a' && ch <= u'z' && result == ch - 32) {
            upper_cased = true;
            taken.push_back(ch);
        }
    }
    const std::string note = upper_cased ? " (letters are upper-cased)" : "";
    if (taken.size() == 0x7F - 0x20) return "any characters" + note;
    std::string ranges;
    for (std::size_t i = 0; i < taken.size();) {
        std::size_t j = i;
        while (j + 1 < taken.size() && taken[j + 1] == taken[j] + 1) ++j;
        const auto shown = [](char16_t ch) {
            return ch == u' ' ? std::string("space") : std::string(1, static_cast<char>(ch));
        };
        if (!ranges.empty()) ranges += ' ';
        ranges += shown(taken[i]);
        if (j > i) {
            ranges += j == i + 1 ? ' ' : '-';
            ranges += shown(taken[j]);
        }
        i = j + 1;
    }
    return ranges + note;
}

std::string quoted_list(const std::vector<std::u16string>& items) {
    std::string list;
    for (const auto& item : items) {
        if (!list.empty()) list += ", ";
        list += '"' + base::to_utf8(item) + '"';
    }
    return list;
}

std::string text_accepts(const EditableText& box) {
    std::string accepts = "text";
    if (box.max_length() > 0)
        accepts += " of at most " + std::to_string(box.max_length()) + " characters";
    return accepts + ": " + accepted_characters(box.key_hook);
}

std::string accepts(const Control& c) {
    if (const auto* range = number_range(c)) {
        return (range->may_be_empty ? "empty or " : "") + std::to_string(range->min) + " to " +
               std::to_string(range->max);
    }
    if (const auto* text = dynamic_cast<const TextBox*>(&c)) return text_accepts(*text);
    if (const auto* combo = dynamic_cast<const ComboBox*>(&c)) {
        if (combo->list_only()) return "one of: " + quoted_list(combo->items());
        std::string result = text_accepts(*combo);
        if (!combo->items().empty()) result += "; listed: " + quoted_list(combo->items());
        return result;
    }
    if (dynamic_cast<const CheckBox*>(&c)) return "0 (clear) or 1 (ticked)";
    if (const auto* group = dynamic_cast<const OptionGroup*>(&c)) {
        std::string result;
        for (std::size_t i = 0; i < group->size(); ++i) {
            if (!result.empty()) result += ", ";
            result += std::to_string(i) + " (" + base::to_utf8(group->button(i).caption) + ")";
        }
        return "one of: " + result;
    }
    if (const auto* slider = dynamic_cast<const Slider*>(&c)) {
        return std::to_string(slider->min()) + " to " + std::to_string(slider->max());
    }
    throw std::logic_error(c.name() + " is not a setting");
}

// The text as typing it would leave it, or nullopt when the hook discards a character or the
// text is longer than the box takes.
std::optional<std::u16string> typed(const EditableText& box, std::u16string_view value) {
    if (box.max_length() > 0 && value.size() > box.max_length()) return std::nullopt;
    std::u16string result;
    for (char16_t ch : value) {
        const char16_t kept = box.key_hook ? box.key_hook(ch) : ch;
        if (kept == 0) return std::nullopt;
        result += kept;
    }
    return result;
}

// Sets c, or returns false when the value is not one it accepts.
bool assign(Control& c, std::u16string_view value) {
    if (const auto* range = number_range(c)) {
        const auto number = parse_int(value);
        const bool empty_taken = value.empty() && range->may_be_empty;
        if (!empty_taken && (!number || *number < range->min || *number > range->max)) return false;
    }
    if (auto* text = dynamic_cast<TextBox*>(&c)) {
        auto result = typed(*text, value);
        if (result) text->set_text(*result);
        return result.has_value();
    }
    if (auto* combo = dynamic_cast<ComboBox*>(&c)) {
        if (combo->list_only()) {
            if (!combo->has_item(value)) return false;
            combo->set_text(std::u16string(value));
            return true;
        }
        auto result = typed(*combo, value);
        if (result) combo->set_text(*result);
        return result.has_value();
    }
    const auto number = parse_int(value);
    if (auto* check = dynamic_cast<CheckBox*>(&c)) {
        if (number != CheckBox::clear && number != CheckBox::ticked) return false;
        check->set_value(*number);
        return true;
    }
    if (auto* group = dynamic_cast<OptionGroup*>(&c)) {
        if (!number || *number < 0 || static_cast<std::size_t>(*number) >= group->size()) {
            return false;
        }
        group->set_value(static_cast<std::size_t>(*number), true);
        return true;
    }
    if (auto* slider = dynamic_cast<Slider*>(&c)) {
        if (!number || *number < slider->min() || *number > slider->max()) return false;
        slider->set_value(*number);
        return true;
    }
    throw std::logic_error(c.name() + " is not a setting");
}

}  // namespace

std::vector<FieldInfo> field_infos() {
    MainWindow w;
    load_defaults(w);
    std::vector<FieldInfo> infos;
    for (const auto& v : setting_values(w)) {
        infos.push_back({v.control, v.caption, accepts(w.get<Control>(v.control)), v.field});
    }
    return infos;
}

std::optional<std::string> set_field(MainWindow& w, std::string_view name,
                                     std::u16string_view value) {
    const auto values = setting_values(w);
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const SettingValue& v) { return v.control == name; });
    if (it == values.end()) {
        return "unknown field '" + std::string(name) + "' ('ornixcfg fields' lists them)";
    }
    Control& control = w.get<Control>(it->control);
    const std::string refused =
        std::string(name) + ": \"" + base::to_utf8(value) + "\" is not accepted; ";
    // A value the write would stop at is refused here, not halfway through a write.
    const auto check_before = domain::check_before_write(w);
    if (!assign(control, value)) return refused + std::string(name) + " takes " + accepts(control);
    const auto check_after = domain::check_before_write(w);
    if (check_after && check_after != check_before) return refused + base::to_utf8(*check_after);
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> split_assignment(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    return std::pair{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

}  // namespace ornix::app
