#pragma once

#include <span>
#include <string_view>

#include "base/toolkit/controls.h"
#include "domain/records/field_io.h"
#include "domain/records/fields.h"
#include "domain/records/lists.h"

// The window as designed: every control with its kind, container, caption or initial text,
// place, list, initial state and limit. The headless window and the Qt view are both built
// from this one table.
namespace ornix::app {

// A combo box offers one of the domain's fixed lists.
using domain::List;

struct ControlSpec {
    base::Kind kind;
    const char* designer;           // the designer's name: the layout key and the Qt object name
    const char* name;               // the field name the code uses
    const char* container;          // "" is the window; "SSTab1" with page is a tab page
    const char16_t* caption = u"";  // caption, or initial text of a text box
    base::Place place;
    int page = -1;  // tab page of a control placed directly on SSTab1
    // From the field's row (domain/records/field_rows.h), copied here for a view's sake:
    int limit = 0;           // text boxes: length limit, 0 none
    List list = List::none;  // combo boxes: the fixed list they offer
    bool list_only = false;  // combo boxes
    int min = 0, max = 0;    // sliders
    bool enabled = true;     // disabled (or, for labels, greyed) as designed
    bool multiline = false;  // text boxes
    bool secret = false;     // text boxes holding a password
    int index = 0;           // option buttons: index in their group
    // What names an input: the field whose caption stands for it on the form (a label, a check
    // box or a frame), or, where the form has none, a description. A view gives it as the
    // input's accessible name.
    const char* named_by = nullptr;
    const char16_t* description = nullptr;
    // The setting's caption in the listing (ornixcfg show, diff), where it is not the name.
    const char16_t* listed_as = nullptr;
    // A short help text: the field's tooltip, and, with hint_line, shown on the status line
    // while the pointer moves over the field.
    const char16_t* help = nullptr;
    bool hint_line = false;

    constexpr ControlSpec disabled() const {
        ControlSpec s = *this;
        s.enabled = false;
        return s;
    }
    constexpr ControlSpec on_page(int p) const {
        ControlSpec s = *this;
        s.page = p;
        return s;
    }
    constexpr ControlSpec labelled(const char* by) const {
        ControlSpec s = *this;
        s.named_by = by;
        return s;
    }
    constexpr ControlSpec described(const char16_t* text) const {
        ControlSpec s = *this;
        s.description = text;
        return s;
    }
    constexpr ControlSpec listed(const char16_t* text) const {
        ControlSpec s = *this;
        s.listed_as = text;
        return s;
    }
    constexpr ControlSpec tip(const char16_t* text) const {
        ControlSpec s = *this;
        s.help = text;
        return s;
    }
    constexpr ControlSpec hint(const char16_t* text) const {
        ControlSpec s = tip(text);
        s.hint_line = true;
        return s;
    }
};

std::span<const ControlSpec> catalogue();

// The control a layout key names (what a control's container gives), or nullptr: the window.
const ControlSpec* control_by_key(std::string_view key);

// The row of a field (an option group's first button).
const ControlSpec& control_of(domain::Field field);

// The fields as a new window holds them, in a store of their own.
domain::FieldStore store_at_start();

// How the settings listing names a setting: its listed_as, else the caption of the control that
// names it, else its description, else its own caption.
std::u16string_view listed_caption(domain::Field field);

inline constexpr const char16_t* kWindowCaption = u"Quorvex ORNIX APRS Tracker";
// Designed client area in twips.
inline constexpr int kDesignWidth = 7440;
inline constexpr int kDesignHeight = 8655;

}  // namespace ornix::app
