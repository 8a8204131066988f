#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/toolkit/signal.h"

// Headless controls: the state and notifications of a window toolkit that the window logic
// relies on, without any drawing. A view (the Qt window) subscribes to on_update of every
// control and mirrors it; the logic subscribes to the event signals.
namespace ornix::base {

// A control refused a value: a list-only combo box given a text it does not hold, a slider
// given a value outside its range.
class ControlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Left, top, width, height in twips, relative to the container.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Kind { label, text_box, combo_box, check_box, option_group, slider, button, frame, tab };

class Control {
  public:
    Control(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }

    // Name of the containing frame or tab page ("" for the window itself).
    std::string container;
    // Tab page the control is shown on, -1 when outside the tab control.
    int page = -1;
    Place place;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);

    // The pointer moved over the control; a disabled control receives none.
    void pointer_move();
    // The pointer left the control.
    void pointer_leave() const { on_pointer_leave.fire(); }

    // A short help text about the field (its range, its default), empty when it has none.
    std::u16string help;

    // The value lies outside what the field's help states; a view shows the mark. Nothing is
    // refused for it.
    bool marked() const { return marked_; }
    void set_marked(bool marked);

    // Any property changed: for views.
    Signal<> on_update;
    Signal<> on_pointer_move;
    Signal<> on_pointer_leave;

  protected:
    void updated() const { on_update.fire(); }

  private:
    std::string name_;
    Kind kind_;
    bool enabled_ = true;
    bool marked_ = false;
};

class Label : public Control {
  public:
    explicit Label(std::string name) : Control(std::move(name), Kind::label) {}

    const std::u16string& caption() const { return caption_; }
    void set_caption(std::u16string caption);

    // 0xRRGGBB; nullopt is the system's window-text colour.
    std::optional<std::uint32_t> fore_colour() const { return fore_colour_; }
    void set_fore_colour(std::optional<std::uint32_t> colour);
    bool underline() const { return underline_; }
    void set_underline(bool underline);

  private:
    std::u16string caption_;
    std::optional<std::uint32_t> fore_colour_;
    bool underline_ = false;
};

// Key hook: gets the typed character and returns the character to insert, or 0 to discard.
using KeyHook = std::function<char16_t(char16_t)>;
inline constexpr char16_t kBackspace = 8;

// Text state shared by text boxes and editable combo boxes: text, length limit, caret,
// key hook and change notification.
class EditableText {
  public:
    const std::u16string& text() const { return text_; }
    std::size_t max_length() const { return max_length_; }
    std::size_t caret() const { return caret_; }
    // Characters selected from the caret on; the next typed character replaces them.
    std::size_t selection() const { return selection_; }

    KeyHook key_hook;
    // The text changed, by typing or set from code.
    Signal<> on_change;

  protected:
    // Cuts to the limit; when the text differs, notifies the view and, unless told not to,
    // raises on_change. Returns whether it changed.
    bool assign_text(std::u16string text, const Control& owner, bool raise_change = true);
    // As assign_text(text() + more), without copying the text there is.
    void append(std::u16string_view more, const Control& owner);
    // One typed character through the key hook and limit, at the caret, replacing the
    // selection in one change (a trim rule must never see the text between the two steps).
    void type_key(char16_t ch, const Control& owner);
    // Moves the caret and clears the selection.
    void assign_caret(std::size_t caret, const Control& owner);
    void assign_selection(std::size_t start, std::size_t length, const Control& owner);

    std::size_t max_length_ = 0;

  private:
    std::u16string text_;
    std::size_t caret_ = 0;
    std::size_t selection_ = 0;
};

class TextBox : public Control, public EditableText {
  public:
    explicit TextBox(std::string name) : Control(std::move(name), Kind::text_box) {}

    void set_text(std::u16string text) { assign_text(std::move(text), *this); }
    // The same as set_text(text() + more), at the cost of what is added: a monitor grows by a
    // character per received byte.
    void append_text(std::u16string_view more) { append(more, *this); }
    void set_max_length(std::size_t limit) { max_length_ = limit; }
    bool multiline = false;
    // Holds a password: a view masks it.
    bool secret = false;

    // The user typed a character (Backspace is 8).
    void type(char16_t ch) { type_key(ch, *this); }
    void type(std::u16string_view keys) {
        for (char16_t ch : keys) type(ch);
    }
    void set_caret(std::size_t caret) { assign_caret(caret, *this); }
    void select(std::size_t start, std::size_t length) { assign_selection(start, length, *this); }
};

class ComboBox : public Control, public EditableText {
  public:
    ComboBox(std::string name, bool list_only)
        : Control(std::move(name), Kind::combo_box), list_only_(list_only) {}

    bool list_only() const { return list_only_; }
    const std::vector<std::u16string>& items() const { return items_; }
    void add_item(std::u16string item);
    // Replaces the whole list; the text stays as it is.
    void set_items(std::vector<std::u16string> items);
    bool has_item(std::u16string_view text) const;
    // Whether set_text refuses the text: a list-only box takes only its items.
    bool refuses(std::u16string_view text) const { return list_only_ && !has_item(text); }

    // Set from code: list-only boxes refuse a text that is not one of their items.
    void set_text(std::u16string text);
    // No item and no text, as at start-up, in either form; raises on_change when it differs.
    void clear();
    // The user picked an item: the text becomes the item and on_pick runs, not on_change.
    void pick(std::size_t index);
    void pick(std::u16string_view item);
    // The user typed into an editable box.
    void type(char16_t ch);
    void type(std::u16string_view keys) {
        for (char16_t ch : keys) type(ch);
    }
    void set_caret(std::size_t caret) { assign_caret(caret, *this); }
    void select(std::size_t start, std::size_t length) { assign_selection(start, length, *this); }

    Signal<> on_pick;

  private:
    bool list_only_;
    std::vector<std::u16string> items_;
};

class CheckBox : public Control {
  public:
    enum Value : int { clear = 0, ticked = 1, greyed = 2 };

    explicit CheckBox(std::string name) : Control(std::move(name), Kind::check_box) {}

    const std::u16string& caption() const { return caption_; }
    void set_caption(std::u16string caption) {
        caption_ = std::move(caption);
        updated();
    }

    int value() const { return value_; }
    // Raises on_click whenever the value changes, from code or from the user.
    void set_value(int value);
    // The user clicked: a ticked box clears, any other ticks.
    void click() {
        if (enabled()) set_value(value_ == ticked ? clear : ticked);
    }

    Signal<> on_click;

  private:
    std::u16string caption_;
    int value_ = clear;
};

// A control array of option buttons addressed by index; at most one is selected.
class OptionGroup : public Control {
  public:
    struct Button {
        std::u16string caption;
        Place place;
        bool enabled = true;
    };

    explicit OptionGroup(std::string name) : Control(std::move(name), Kind::option_group) {}

    void add_button(std::u16string caption, Place place);
    std::size_t size() const { return buttons_.size(); }
    const Button& button(std::size_t index) const { return buttons_.at(index); }
    void set_button_enabled(std::size_t index, bool enabled);

    bool value(std::size_t index) const { return selected_ && *selected_ == index; }
    // true selects the button and clears the others; false clears only that button.
    void set_value(std::size_t index, bool value);
    std::optional<std::size_t> selected() const { return selected_; }

  private:
    std::vector<Button> buttons_;
    std::optional<std::size_t> selected_;
};

class Slider : public Control {
  public:
    Slider(std::string name, int min, int max)
        : Control(std::move(name), Kind::slider), min_(min), max_(max), value_(min) {}

    int min() const { return min_; }
    int max() const { return max_; }
    int value() const { return value_; }
    // Refuses a value outside the range with ControlError.
    void set_value(int value);

  private:
    int min_;
    int max_;
    int value_;
};

class Button : public Control {
  public:
    explicit Button(std::string name) : Control(std::move(name), Kind::button) {}

    const std::u16string& caption() const { return caption_; }
    void set_caption(std::u16string caption);
    // The user clicked; a disabled button takes no click.
    void click() {
        if (enabled()) on_click.fire();
    }

    Signal<> on_click;

  private:
    std::u16string caption_;
};

class Frame : public Control {
  public:
    explicit Frame(std::string name) : Control(std::move(name), Kind::frame) {}

    std::u16string caption;
};

class TabControl : public Control {
  public:
    explicit TabControl(std::string name) : Control(std::move(name), Kind::tab) {}

    void add_page(std::u16string caption);
    std::size_t page_count() const { return pages_.size(); }
    const std::u16string& page_caption(std::size_t index) const { return pages_.at(index).caption; }

    int current_page() const { return current_; }
    bool tab_enabled(std::size_t index) const { return pages_.at(index).enabled; }
    void set_tab_enabled(std::size_t index, bool enabled);

    // Set from code: raises on_page_change when the page differs.
    void set_current_page(int index);
    // The user selected a tab: refused while that tab is unavailable.
    void select(int index);

    Signal<int> on_page_change;  // the previous page

  private:
    struct Page {
        std::u16string caption;
        bool enabled = true;
    };
    std::vector<Page> pages_;
    int current_ = 0;
};

// The control type of each kind, for code that holds controls by kind.
template <Kind>
struct ControlOfKind;
template <>
struct ControlOfKind<Kind::label> {
    using type = Label;
};
template <>
struct ControlOfKind<Kind::text_box> {
    using type = TextBox;
};
template <>
struct ControlOfKind<Kind::combo_box> {
    using type = ComboBox;
};
template <>
struct ControlOfKind<Kind::check_box> {
    using type = CheckBox;
};
template <>
struct ControlOfKind<Kind::option_group> {
    using type = OptionGroup;
};
template <>
struct ControlOfKind<Kind::slider> {
    using type = Slider;
};
template <>
struct ControlOfKind<Kind::button> {
    using type = Button;
};
template <>
struct ControlOfKind<Kind::frame> {
    using type = Frame;
};
template <>
struct ControlOfKind<Kind::tab> {
    using type = TabControl;
};
template <Kind kind>
using ControlOf = typename ControlOfKind<kind>::type;

}  // namespace ornix::base
