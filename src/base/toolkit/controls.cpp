/*
 * Changes the state of headless controls and tells listeners about it. A typical setter compares
 * the new value with the stored one, stores it and then fires its signals, which run their
 * handlers synchronously; a handler therefore sees the new state, and one that writes the same
 * value back ends the exchange there. Text boxes and combo boxes share EditableText, which is no
 * Control itself, so its methods take the owner in order to fire that control's on_update. Methods
 * standing for the user, such as type_key, pick and select, check whether the control is enabled,
 * while setters called from code work on disabled controls too.
 */
#include "base/toolkit/controls.h"

#include <algorithm>
#include <cstring>

#include "base/platform/text.h"

namespace ornix::base {

namespace {

// The lengths first: std::u16string's own == compares the characters of the shorter text
// even when the lengths differ, so a status line that grows by appends would be read whole at
// every append; then the characters as one block of memory rather than one by one.
bool same_text(std::u16string_view a, std::u16string_view b) {
    // memcmp counts bytes, hence the sizeof; the bare length would compare just the first half of
    // the characters.
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

}  // namespace

void Control::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    updated();
}

void Control::set_marked(bool marked) {
    if (marked_ == marked) return;
    marked_ = marked;
    updated();
}

// pointer_leave has no such check, so a control disabled while the pointer is over it still
// reports the leaving.
void Control::pointer_move() {
    if (enabled_) on_pointer_move.fire();
}

void Label::set_caption(std::u16string caption) {
    if (same_text(caption_, caption)) return;
    caption_ = std::move(caption);
    updated();
}

void Label::set_fore_colour(std::optional<std::uint32_t> colour) {
    // nullopt and black (0) are different values here, so giving a label with the system colour an
    // explicit 0 does notify.
    if (fore_colour_ == colour) return;
    fore_colour_ = colour;
    updated();
}

void Label::set_underline(bool underline) {
    if (underline_ == underline) return;
    underline_ = underline;
    updated();
}

bool EditableText::assign_text(std::u16string text, const Control& owner, bool raise_change) {
    // A native edit box holds a C string: its text ends at a NUL (record 15 in a file ends
    // with one right after the position report).
    if (auto nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    // A limit of 0 means none. Both cuts come before the comparison, so a text that differs from
    // the stored one just in the part cut off counts as unchanged.
    if (max_length_ != 0 && text.size() > max_length_) text.resize(max_length_);
    if (same_text(text, text_)) return false;
    text_ = std::move(text);
    // The caret stays where it was unless the text became too short: at 7, with a new text of 4
    // characters, it moves to 4.
    caret_ = std::min(caret_, text_.size());
    selection_ = 0;
    owner.on_update.fire();
    if (raise_change) on_change.fire();
    return true;
}

void EditableText::append(std::u16string_view more, const Control& owner) {
    // The text holds no NUL already, so the whole text would end at the first one added.
    more = more.substr(0, more.find(u'\0'));
    // With a limit of 10, 8 characters present and 5 more, the sum is 13 and assign_text keeps the
    // first 2 of the new ones. A box that is already full ends up with the same text and fires
    // nothing.
    if (max_length_ != 0 && text_.size() + more.size() > max_length_) {
        // Rare enough to take the long way, which also cuts a text longer than the limit.
        assign_text(text_ + std::u16string(more), owner);
        return;
    }
    if (more.empty()) return;
    text_.append(more);
    selection_ = 0;
    owner.on_update.fire();
    on_change.fire();
}

void EditableText::type_key(char16_t ch, const Control& owner) {
    if (!owner.enabled()) return;
    // The hook runs before the selection is touched, so a discarded key leaves the selected
    // characters in place.
    if (key_hook) ch = key_hook(ch);
    if (ch == 0) return;
    std::u16string text = text_;
    std::size_t caret = std::min(caret_, text.size());
    // The caret is clamped first; otherwise this unsigned subtraction could wrap round to a huge
    // number.
    const std::size_t selected = std::min(selection_, text.size() - caret);
    selection_ = 0;
    // Typing 9 over "12345" with caret 1 and selection 3 gives "15" here, then "195" with caret 2,
    // all in the local copy, so on_change fires once.
    if (selected > 0) {
        text.erase(caret, selected);
        if (ch == kBackspace) {
            caret_ = caret;
            assign_text(std::move(text), owner);
            return;
        }
    }
    if (ch == kBackspace) {
        if (caret == 0) return;
        text.erase(caret - 1, 1);
        --caret;
    } else {
        // Measured after the selection is gone, so a full box still takes a key that replaces
        // something.
        if (max_length_ != 0 && text.size() >= max_length_) return;
        text.insert(caret, 1, ch);
        ++caret;
    }
    // Stored before assign_text, whose handlers read the caret and may move it; storing it
    // afterwards would undo their move.
    caret_ = caret;
    assign_text(std::move(text), owner);
}

void EditableText::assign_caret(std::size_t caret, const Control& owner) {
    caret_ = std::min(caret, text_.size());
    selection_ = 0;
    owner.on_update.fire();
}

void EditableText::assign_selection(std::size_t start, std::size_t length, const Control& owner) {
    caret_ = std::min(start, text_.size());
    // For 5 characters, start 3 and length 10 give caret 3 and selection 2.
    selection_ = std::min(length, text_.size() - caret_);
    owner.on_update.fire();
}

void ComboBox::add_item(std::u16string item) {
    items_.push_back(std::move(item));
    updated();
}

void ComboBox::set_items(std::vector<std::u16string> items) {
    if (items == items_) return;
    items_ = std::move(items);
    updated();
}

bool ComboBox::has_item(std::u16string_view text) const {
    return std::find(items_.begin(), items_.end(), text) != items_.end();
}

void ComboBox::set_text(std::u16string text) {
    if (refuses(text)) {
        throw ControlError(name() + ": \"" + base::to_utf8(text) + "\" is not in the list");
    }
    assign_text(std::move(text), *this);
}

void ComboBox::clear() {
    // Goes round the refusal in set_text, so a list-only box can be emptied although its list has
    // no empty item.
    assign_text({}, *this);
}

void ComboBox::pick(std::size_t index) {
    if (!enabled()) return;
    const std::u16string& item = items_.at(index);
    // A pick is not an edit: the text change notification stays silent.
    assign_text(item, *this, false);
    assign_caret(text().size(), *this);
    // Fires even when the item picked is the one already shown, after text and caret are in place.
    on_pick.fire();
}

void ComboBox::pick(std::u16string_view item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) throw ControlError(name() + ": no such item");
    pick(static_cast<std::size_t>(it - items_.begin()));
}

void ComboBox::type(char16_t ch) {
    if (list_only_) return;
    type_key(ch, *this);
}

void CheckBox::set_value(int value) {
    if (value < clear || value > greyed) throw ControlError(name() + ": invalid value");
    if (value == value_) return;
    value_ = value;
    updated();
    // A handler that sets the value again reenters set_value; the equality test above ends that
    // once the value settles.
    on_click.fire();
}

void OptionGroup::add_button(std::u16string caption, Place place) {
    buttons_.push_back({std::move(caption), place, true});
}

void OptionGroup::set_button_enabled(std::size_t index, bool enabled) {
    buttons_.at(index).enabled = enabled;
    updated();
}

void OptionGroup::set_value(std::size_t index, bool value) {
    if (index >= buttons_.size()) throw ControlError(name() + ": no such button");
    if (value) {
        selected_ = index;
    } else if (selected_ == index) {
        selected_.reset();
    }
    updated();
}

void Slider::set_value(int value) {
    if (value < min_ || value > max_) {
        throw ControlError(name() + ": " + std::to_string(value) + " outside " +
                           std::to_string(min_) + ".." + std::to_string(max_));
    }
    if (value == value_) return;
    value_ = value;
    updated();
}

void Button::set_caption(std::u16string caption) {
    if (same_text(caption_, caption)) return;
    caption_ = std::move(caption);
    updated();
}

void TabControl::add_page(std::u16string caption) {
    pages_.push_back({std::move(caption), true});
}

void TabControl::set_tab_enabled(std::size_t index, bool enabled) {
    pages_.at(index).enabled = enabled;
    updated();
}

void TabControl::set_current_page(int index) {
    if (index == current_) return;
    int previous = current_;
    // Stored before the signal, so a handler finds the new page in current_page() and the old one
    // in its argument.
    current_ = index;
    updated();
    on_page_change.fire(previous);
}

void TabControl::select(int index) {
    if (!enabled() || index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return;
    if (!pages_[static_cast<std::size_t>(index)].enabled) return;
    set_current_page(index);
}

}  // namespace ornix::base
