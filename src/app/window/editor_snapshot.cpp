/*
 * Copies the values and enabled states of a window's controls when constructed and writes them
 * back in restore(). Both directions switch on the control's kind, since each kind keeps its value
 * in its own class. A saved entry points at the live control without owning it, so the window must
 * still exist when restore() runs and must be the one the copy was taken from. Values go back
 * first and enabled states second, because reactions to a value can change what is enabled.
 */
#include "app/window/editor_snapshot.h"

#include "app/window/main_window.h"

namespace ornix::app {

using base::Kind;

namespace {

// What shows a dialogue's progress or the port it used, rather than the editor.
bool outside_editor(const MainWindow& w, const base::Control* c) {
    // Matches by address. A control named here is skipped when saving, so restore() leaves both
    // its value and its enabled state alone.
    return c == &w.status_line || c == &w.monitor || c == &w.gprs_monitor || c == &w.com_port ||
           c == &w.read_button;
}

// The cast is unchecked: use it only after kind() has shown that c is a T.
template <typename T>
T& as(base::Control& c) {
    return static_cast<T&>(c);
}

}  // namespace

EditorSnapshot::EditorSnapshot(const MainWindow& w)
    : unset_fields_(w.unset_fields),
      read_incomplete_(w.read_incomplete),
      gprs_filled_(w.gprs_filled) {
    for (base::Control* c : w.controls()) {
        if (outside_editor(w, c)) continue;
        // The enabled state is read for every kind, so buttons, frames and tabs get an entry too,
        // although no value is saved for them.
        Saved saved{c, c->enabled(), {}, 0, std::nullopt, {}};
        switch (c->kind()) {
            case Kind::label:
                saved.text = as<base::Label>(*c).caption();
                break;
            case Kind::text_box:
                saved.text = as<base::TextBox>(*c).text();
                break;
            case Kind::combo_box:
                saved.text = as<base::ComboBox>(*c).text();
                break;
            case Kind::check_box:
                saved.number = as<base::CheckBox>(*c).value();
                break;
            case Kind::slider:
                saved.number = as<base::Slider>(*c).value();
                break;
            case Kind::option_group: {
                const auto& group = as<base::OptionGroup>(*c);
                saved.selected = group.selected();
                for (std::size_t i = 0; i < group.size(); ++i)
                    saved.buttons_enabled.push_back(group.button(i).enabled);
                break;
            }
            case Kind::button:
            case Kind::frame:
            case Kind::tab:
                break;
        }
        controls_.push_back(std::move(saved));
    }
}

// Tells whether the control still shows the saved value, so that restore() calls no setter on an
// unchanged one. It is asked just before each control's turn, so a change made by an earlier
// control's reaction is noticed as well.
bool EditorSnapshot::holds(const Saved& saved) {
    base::Control& c = *saved.control;
    switch (c.kind()) {
        case Kind::label:
            return as<base::Label>(c).caption() == saved.text;
        case Kind::text_box:
            return as<base::TextBox>(c).text() == saved.text;
        case Kind::combo_box:
            return as<base::ComboBox>(c).text() == saved.text;
        case Kind::check_box:
            return as<base::CheckBox>(c).value() == saved.number;
        case Kind::slider:
            return as<base::Slider>(c).value() == saved.number;
        case Kind::option_group:
            return as<base::OptionGroup>(c).selected() == saved.selected;
        case Kind::button:
        case Kind::frame:
        case Kind::tab:
            return true;
    }
    return true;
}

void EditorSnapshot::put_back(const Saved& saved) {
    base::Control& c = *saved.control;
    switch (c.kind()) {
        case Kind::label:
            as<base::Label>(c).set_caption(saved.text);
            break;
        case Kind::text_box:
            as<base::TextBox>(c).set_text(saved.text);
            break;
        case Kind::combo_box: {
            // A list-only box that showed nothing takes no empty text, only no item.
            auto& box = as<base::ComboBox>(c);
            if (box.refuses(saved.text)) {
                box.clear();
            } else {
                box.set_text(saved.text);
            }
            break;
        }
        case Kind::check_box:
            as<base::CheckBox>(c).set_value(saved.number);
            break;
        case Kind::slider:
            as<base::Slider>(c).set_value(saved.number);
            break;
        case Kind::option_group: {
            auto& group = as<base::OptionGroup>(c);
            // A group with nothing selected is reached by switching off the current button: with
            // none saved and button 2 selected now, set_value(2, false) is called.
            if (saved.selected) {
                group.set_value(*saved.selected, true);
            } else if (const auto now = group.selected()) {
                group.set_value(*now, false);
            }
            break;
        }
        case Kind::button:
        case Kind::frame:
        case Kind::tab:
            break;
    }
}

void EditorSnapshot::restore(MainWindow& w) const {
    {
        // Not the user's edits: reactions meant for those (a passcode computed from the
        // callsign) keep out, as they do for a record. What is left (trims, enabled states)
        // changes no value put back, so one pass does.
        ++w.setting_by_table;
        // The destructor lowers the counter even if a setter throws; otherwise later edits by the
        // user would still count as the table's.
        struct Done {
            int& depth;
            ~Done() { --depth; }
        } done{w.setting_by_table};
        for (const Saved& saved : controls_) {
            if (!holds(saved)) put_back(saved);
        }
    }
    for (const Saved& saved : controls_) {
        // Covers all saved controls, also those whose value held, since another control's reaction
        // may have enabled or disabled them.
        saved.control->set_enabled(saved.enabled);
        if (saved.control->kind() != Kind::option_group) continue;
        auto& group = as<base::OptionGroup>(*saved.control);
        for (std::size_t i = 0; i < saved.buttons_enabled.size(); ++i) {
            if (group.button(i).enabled != saved.buttons_enabled[i])
                group.set_button_enabled(i, saved.buttons_enabled[i]);
        }
    }
    w.unset_fields = unset_fields_;
    w.read_incomplete = read_incomplete_;
    w.gprs_filled = gprs_filled_;
}

}  // namespace ornix::app
