#pragma once

#include <span>
#include <string_view>

#include "base/toolkit/controls.h"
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
    int page = -1;           // tab page of a control placed directly on SSTab1
    int limit = 0;           // text boxes: length limit, 0 none
    List list = List::none;  // combo boxes: the fixed list they offer
    bool list_only = false;  // combo boxes
    bool enabled = true;     // disabled (or, for labels, greyed) as designed
    bool multiline = false;  // text boxes
    bool secret = false;     // text boxes holding a password
    int min = 0, max = 0;    // sliders
    int index = 0;           // option buttons: index in their group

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
};

std::span<const ControlSpec> catalogue();

// The control a layout key names (what a control's container gives), or nullptr: the window.
const ControlSpec* control_by_key(std::string_view key);

inline constexpr const char16_t* kWindowCaption = u"Quorvex ORNIX APRS Tracker";
// Designed client area in twips.
inline constexpr int kDesignWidth = 7440;
inline constexpr int kDesignHeight = 8655;

}  // namespace ornix::app
