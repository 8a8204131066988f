#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "domain/records/fields.h"

// The fields as the record table reads and sets them. The window is one such set of fields:
// there, setting a field raises its reactions. A FieldStore is another, without reactions.
namespace ornix::domain {

class FieldIo {
  public:
    virtual ~FieldIo() = default;

    // A text box's or combo box's text.
    virtual const std::u16string& text(Field field) const = 0;
    // A check box: 0 clear, 1 ticked, 2 greyed.
    virtual int check(Field field) const = 0;
    // An option group's selected button.
    virtual std::optional<std::size_t> selected(Field field) const = 0;
    virtual bool option(Field field, std::size_t index) const = 0;
    virtual int slider(Field field) const = 0;
    virtual int slider_min(Field field) const = 0;
    virtual bool enabled(Field field) const = 0;
    // Whether set_text would refuse the text (a list-only box, a text not in its list).
    virtual bool refuses_text(Field field, std::u16string_view text) const = 0;

    virtual void set_text(Field field, std::u16string text) = 0;
    virtual void set_check(Field field, int value) = 0;
    virtual void set_option(Field field, std::size_t index, bool selected) = 0;
    virtual void set_slider(Field field, int value) = 0;
    virtual void set_enabled(Field field, bool enabled) = 0;
    virtual void set_caption(Field field, std::u16string caption) = 0;
};

inline constexpr int kBoxClear = 0;
inline constexpr int kBoxTicked = 1;
inline constexpr int kBoxGreyed = 2;

// Fields held as plain values, without reactions, by the rules of their rows (field_rows.h):
// a text is settled as the window's control settles it, a list-only box refuses a text it does
// not hold and a slider a value outside its range (base::ControlError, as the window's
// controls). All enabled, empty and clear until set; sliders at their lowest.
class FieldStore : public FieldIo {
  public:
    FieldStore();

    const std::u16string& text(Field field) const override { return at(field).text; }
    int check(Field field) const override { return at(field).check; }
    std::optional<std::size_t> selected(Field field) const override { return at(field).selected; }
    bool option(Field field, std::size_t index) const override {
        return at(field).selected == index;
    }
    int slider(Field field) const override { return at(field).slider; }
    int slider_min(Field field) const override;
    bool enabled(Field field) const override { return at(field).enabled; }
    bool refuses_text(Field field, std::u16string_view text) const override;

    void set_text(Field field, std::u16string text) override;
    void set_check(Field field, int value) override;
    // As an option group: selecting one button clears the others.
    void set_option(Field field, std::size_t index, bool selected) override {
        auto& value = at(field).selected;
        if (selected) {
            value = index;
        } else if (value == index) {
            value.reset();
        }
    }
    void set_slider(Field field, int value) override;
    void set_enabled(Field field, bool enabled) override { at(field).enabled = enabled; }
    void set_caption(Field field, std::u16string caption) override {
        at(field).text = std::move(caption);
    }

  private:
    struct Value {
        std::u16string text;
        int check = kBoxClear;
        std::optional<std::size_t> selected;
        int slider = 0;
        bool enabled = true;
    };
    Value& at(Field field) { return values_[static_cast<std::size_t>(field)]; }
    const Value& at(Field field) const { return values_[static_cast<std::size_t>(field)]; }

    std::array<Value, kFieldCount> values_{};
};

}  // namespace ornix::domain
