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

// Fields held as plain values: all enabled, empty and clear until set.
class FieldStore : public FieldIo {
  public:
    const std::u16string& text(Field field) const override { return at(field).text; }
    int check(Field field) const override { return at(field).check; }
    std::optional<std::size_t> selected(Field field) const override { return at(field).selected; }
    bool option(Field field, std::size_t index) const override {
        return at(field).selected == index;
    }
    int slider(Field field) const override { return at(field).slider; }
    int slider_min(Field) const override { return 0; }
    bool enabled(Field field) const override { return at(field).enabled; }
    bool refuses_text(Field, std::u16string_view) const override { return false; }

    void set_text(Field field, std::u16string text) override { at(field).text = std::move(text); }
    void set_check(Field field, int value) override { at(field).check = value; }
    // As an option group: selecting one button clears the others.
    void set_option(Field field, std::size_t index, bool selected) override {
        auto& value = at(field).selected;
        if (selected) {
            value = index;
        } else if (value == index) {
            value.reset();
        }
    }
    void set_slider(Field field, int value) override { at(field).slider = value; }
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
#define ORNIX_FIELD_COUNT(kind, name) +1
    static constexpr std::size_t kFields = 0 ORNIX_FIELDS(ORNIX_FIELD_COUNT);
#undef ORNIX_FIELD_COUNT

    Value& at(Field field) {
        return values_[static_cast<std::size_t>(field)];
    }
    const Value& at(Field field) const {
        return values_[static_cast<std::size_t>(field)];
    }

    std::array<Value, kFields> values_{};
};

}  // namespace ornix::domain
