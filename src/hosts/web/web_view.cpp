/*
 * Shows the program's window on the page and feeds the page's input back to its controls. The
 * constructor sends the control tree once as JSON; after that flush() sends only the controls
 * marked since the last flush, and the progress when it changed. take() turns a page event into
 * calls on one control, run through act(), and the controls' on_update signals mark what has to be
 * shown again. Both sides know a control by its index in controls_, so that order must stay the
 * same for the life of the view.
 */
#include "hosts/web/web_view.h"

#include <emscripten.h>

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "app/window/catalogue.h"
#include "base/platform/text.h"
#include "hosts/web/json.h"

// clang-format off
EM_JS(void, web_view_build, (const char* description), {
    Module.ornix.view.build(JSON.parse(UTF8ToString(description)));
});
EM_JS(void, web_view_update, (const char* changes), {
    Module.ornix.view.update(JSON.parse(UTF8ToString(changes)));
});
// clang-format on

namespace ornix::hosts {

using app::ControlSpec;
using base::Kind;

namespace {

void append_number(std::string& out, long long n) {
    out += std::to_string(n);
}

void append_place(std::string& out, const base::Place& place) {
    // Writes bare members with no braces and no leading comma, so that a caller can place them in
    // an object of its own. field() does begin with a comma and therefore needs a member before
    // it.
    out += "\"x\":";
    append_number(out, place.left);
    out += ",\"y\":";
    append_number(out, place.top);
    out += ",\"w\":";
    append_number(out, place.width);
    out += ",\"h\":";
    append_number(out, place.height);
}

// ,"key":value
template <typename Value>
void field(std::string& out, std::string_view key, const Value& value) {
    out += ",\"";
    out += key;
    out += "\":";
    // bool is tested first because it is an arithmetic type too and would otherwise come out as 0
    // or 1. Other numbers are sent as whole numbers, and what is left goes to the append_json()
    // overload for its text type.
    if constexpr (std::is_same_v<Value, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<Value>) {
        append_number(out, static_cast<long long>(value));
    } else {
        append_json(out, value);
    }
}

// The edits of a text box and an editable combo box alike.
template <typename Box>
void type_into(Box& box, std::size_t start, std::size_t end, std::u16string_view text) {
    // start 2 and end 5 select three characters before the typing; equal positions only place the
    // caret.
    if (end > start) {
        box.select(start, end - start);
    } else {
        box.set_caret(start);
    }
    // Typed one UTF-16 unit at a time, so a character outside the basic plane arrives as two
    // calls.
    for (char16_t ch : text) box.type(ch);
}

template <typename Box>
void edit(Box& box, std::size_t at, std::size_t removed, std::u16string_view inserted) {
    if (inserted.empty()) {
        // A plain removal is one change.
        std::u16string kept = box.text();
        // The clamp keeps erase() from throwing when the page's position lies beyond the control's
        // text, and erase() itself cuts a count that is too long. "abcdef" with at = 2 and removed
        // = 3 leaves "abf".
        kept.erase(std::min(at, kept.size()), removed);
        box.set_text(std::move(kept));
        box.set_caret(at);
        return;
    }
    // An insertion goes through type() unit by unit, unlike the removal above, which replaces the
    // whole text at once.
    box.select(at, removed);
    for (char16_t ch : inserted) box.type(ch);
}

template <typename Action>
void on_editable(base::Control& control, Action&& action) {
    // The action is a generic lambda, compiled once for each of the two classes. A control of
    // another kind is left alone, so a typing event sent to it has no effect.
    if (control.kind() == Kind::text_box) action(static_cast<base::TextBox&>(control));
    if (control.kind() == Kind::combo_box) action(static_cast<base::ComboBox&>(control));
}

}  // namespace

WebView::WebView(app::MainWindow& window)
    : window_(window),
      names_(window),
      controls_(window.controls()),
      dirty_(controls_.size(), false),
      shown_items_(controls_.size()) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        // The slot captures this and the index, so the view must stay at its address while the
        // controls can signal.
        controls_[i]->on_update.connect([this, i] { mark(i); });
        // Marked from the start, so that the first flush() sends the state of every control; the
        // description below leaves out values such as texts and check marks.
        mark(i);
    }
    window_.on_progress.connect([this] { progress_dirty_ = true; });

    std::string description = "{\"caption\":";
    append_json(description, std::u16string_view(app::kWindowCaption));
    field(description, "width", app::kDesignWidth);
    field(description, "height", app::kDesignHeight);
    description += ",\"kids\":[";
    // Starts at the window's own level; the containers inside it follow by recursion.
    describe(description, "");
    description += "]}";
    web_view_build(description.c_str());
}

void WebView::describe(std::string& out, const std::string& container) const {
    const app::ReadingOrder& order = app::reading_order();
    const auto entries = order.find(container);
    // A control that holds no others has no entry in the reading order, and this ends the
    // recursion.
    if (entries == order.end()) return;
    std::unordered_map<std::string_view, std::size_t> index_of;
    // Maps a name to the index the page will use. emplace() keeps the first index if a name occurs
    // twice, and at() below throws if the reading order names a control that the window lacks.
    for (std::size_t i = 0; i < controls_.size(); ++i) index_of.emplace(controls_[i]->name(), i);
    bool first = true;
    for (const app::ReadingEntry& entry : entries->second) {
        const ControlSpec& spec = *entry.spec;
        const base::Control& control = *controls_[index_of.at(spec.name)];
        if (!first) out += ',';
        first = false;
        out += "{\"i\":";
        append_number(out, static_cast<long long>(index_of.at(spec.name)));
        field(out, "k", static_cast<int>(spec.kind));
        field(out, "n", std::string_view(spec.name));
        out += ',';
        append_place(out, entry.place);
        // Page 0 is a real page, hence >= 0. This member and the ones after it are left out when
        // they do not apply, so the page has to treat a missing one as unset.
        if (spec.page >= 0) field(out, "page", spec.page);
        if (app::beyond_design(spec)) field(out, "beyond", true);
        if (!control.help.empty()) field(out, "help", std::u16string_view(control.help));
        if (const std::u16string name = names_.name(control); !name.empty())
            field(out, "name", std::u16string_view(name));
        switch (spec.kind) {
            case Kind::text_box:
                field(out, "multiline", spec.multiline);
                field(out, "secret", spec.secret);
                break;
            case Kind::combo_box:
                field(out, "listOnly", spec.list_only);
                field(out, "ports", spec.list == app::List::ports);
                break;
            case Kind::slider:
                field(out, "min", spec.min);
                field(out, "max", spec.max);
                break;
            case Kind::button:
                // A zero key means that the button has none; otherwise the key is sent as a string
                // of one character.
                if (const char16_t key = app::access_key(spec.name))
                    field(out, "key", std::u16string_view(&key, 1));
                field(out, "dialogue", app::runs_dialogue(spec.name));
                break;
            case Kind::frame:
                field(out, "caption",
                      std::u16string_view(static_cast<const base::Frame&>(control).caption));
                break;
            case Kind::label:
                // As designed: the page fits the layout to the captions in its font.
                field(out, "caption", std::u16string_view(spec.caption));
                break;
            case Kind::option_group: {
                const auto& group = static_cast<const base::OptionGroup&>(control);
                // Only the places are fixed here. The captions and the checked and enabled states
                // come with state(), in the same order.
                out += ",\"buttons\":[";
                for (std::size_t b = 0; b < group.size(); ++b) {
                    if (b > 0) out += ',';
                    out += '{';
                    append_place(out, group.button(b).place);
                    out += '}';
                }
                out += ']';
                break;
            }
            case Kind::tab: {
                const auto& tab = static_cast<const base::TabControl&>(control);
                out += ",\"tabs\":[";
                for (std::size_t p = 0; p < tab.page_count(); ++p) {
                    if (p > 0) out += ',';
                    out += "{\"caption\":";
                    append_json(out, std::u16string_view(tab.page_caption(p)));
                    if (const char16_t key = app::tab_access_key(p))
                        field(out, "key", std::u16string_view(&key, 1));
                    out += '}';
                }
                out += ']';
                break;
            }
            default:
                break;
        }
        if (spec.named_by) field(out, "captionedBy", std::string_view(spec.named_by));
        for (const app::ProgressPlace& bar : app::progress_places()) {
            if (spec.name != std::string_view(bar.container)) continue;
            out += ",\"progress\":{";
            append_place(out, bar.place);
            out += '}';
        }
        out += ",\"kids\":[";
        // The reading order is looked up by spec.designer, while the index above goes by
        // spec.name; the two are not interchangeable.
        describe(out, spec.designer);
        out += "]}";
    }
}

void WebView::mark(std::size_t index) {
    // The flag puts a control in the list once, however often it changes between two flushes, and
    // saves searching the list.
    if (dirty_[index]) return;
    dirty_[index] = true;
    dirty_list_.push_back(index);
}

void WebView::state(std::string& out, std::size_t index) {
    // Writes the whole current state for the control's kind, since on_update does not say what
    // changed. Several changes between two flushes are thus shown as one.
    base::Control& control = *controls_[index];
    out += "{\"i\":";
    append_number(out, static_cast<long long>(index));
    field(out, "enabled", control.enabled());
    switch (control.kind()) {
        case Kind::label: {
            const auto& label = static_cast<const base::Label&>(control);
            field(out, "caption", std::u16string_view(label.caption()));
            // -1 stands for a label without a colour of its own.
            field(out, "colour",
                  label.fore_colour() ? static_cast<long long>(*label.fore_colour()) : -1LL);
            field(out, "underline", label.underline());
            break;
        }
        case Kind::text_box: {
            const auto& box = static_cast<const base::TextBox&>(control);
            field(out, "text", std::u16string_view(box.text()));
            field(out, "caret", box.caret());
            break;
        }
        case Kind::combo_box: {
            const auto& box = static_cast<const base::ComboBox&>(control);
            field(out, "text", std::u16string_view(box.text()));
            field(out, "caret", box.caret());
            // The state of a combo box is written for any change to it, so the list goes along
            // only when it differs from the one last written. shown_items_ is updated here, which
            // means that the output has to reach the page: a discarded one would leave the page
            // with the old list.
            if (box.items() != shown_items_[index]) {
                shown_items_[index] = box.items();
                out += ",\"items\":[";
                for (std::size_t i = 0; i < box.items().size(); ++i) {
                    if (i > 0) out += ',';
                    append_json(out, std::u16string_view(box.items()[i]));
                }
                out += ']';
            }
            break;
        }
        case Kind::check_box: {
            const auto& box = static_cast<const base::CheckBox&>(control);
            field(out, "caption", std::u16string_view(box.caption()));
            field(out, "value", box.value());
            break;
        }
        case Kind::option_group: {
            const auto& group = static_cast<const base::OptionGroup&>(control);
            out += ",\"buttons\":[";
            for (std::size_t b = 0; b < group.size(); ++b) {
                if (b > 0) out += ',';
                out += "{\"caption\":";
                append_json(out, std::u16string_view(group.button(b).caption));
                field(out, "checked", group.value(b));
                // A button can be used only if both its group and the button itself are enabled.
                field(out, "enabled", group.enabled() && group.button(b).enabled);
                out += '}';
            }
            out += ']';
            break;
        }
        case Kind::slider:
            field(out, "value", static_cast<const base::Slider&>(control).value());
            break;
        case Kind::button:
            field(out, "caption",
                  std::u16string_view(static_cast<const base::Button&>(control).caption()));
            field(out, "name", std::u16string_view(names_.name(control)));
            break;
        // A frame has only its enabled state to send; its caption went out with the description.
        case Kind::frame:
            break;
        case Kind::tab: {
            const auto& tab = static_cast<const base::TabControl&>(control);
            field(out, "page", tab.current_page());
            out += ",\"tabsEnabled\":[";
            for (std::size_t p = 0; p < tab.page_count(); ++p) {
                if (p > 0) out += ',';
                out += tab.tab_enabled(p) ? "true" : "false";
            }
            out += ']';
            break;
        }
    }
    out += '}';
}

void WebView::flush() {
    if (dirty_list_.empty() && !progress_dirty_) return;
    std::string changes = "{\"controls\":[";
    // Goes by index and reads the size anew each time, so a control marked while the states are
    // being written is still included.
    for (std::size_t n = 0; n < dirty_list_.size(); ++n) {
        if (n > 0) changes += ',';
        // Cleared before the state is written: a change after this point marks the control again
        // instead of being taken for one already listed.
        dirty_[dirty_list_[n]] = false;
        state(changes, dirty_list_[n]);
    }
    dirty_list_.clear();
    changes += ']';
    if (progress_dirty_) {
        const auto& progress = window_.progress;
        changes += ",\"progress\":{\"busy\":";
        // Busy comes from the count kept by act(), not from the window's progress, so a dialogue
        // shows as busy before its first step is reported.
        changes += busy_depth_ > 0 ? "true" : "false";
        field(changes, "step", std::u16string_view(progress.step));
        field(changes, "done", progress.done);
        field(changes, "total", progress.total);
        changes += '}';
        progress_dirty_ = false;
    }
    changes += '}';
    web_view_update(changes.c_str());
}

void WebView::act(bool dialogue, const std::function<void()>& action) {
    // Marks the time during which a dialogue runs. An action that waits may let another event in,
    // so dialogues are counted and only the outermost one changes what is shown. Being a
    // destructor, the second half also runs when the action throws, as it does when the program
    // ends.
    struct Busy {
        WebView& view;
        bool on;
        Busy(WebView& v, bool dialogue) : view(v), on(dialogue) {
            // The count is raised before show_progress(), so a flush made from there on already
            // reports busy.
            if (on && view.busy_depth_++ == 0) view.window_.show_progress({}, 0, 0);
        }
        ~Busy() {
            // Sets the flag directly, so that the next flush() reports the end of busy while the
            // window's last step and counts stay as they are.
            if (on && --view.busy_depth_ == 0) view.progress_dirty_ = true;
        }
    } busy(*this, dialogue);
    window_.run_action(action);
}

void WebView::take(const PageEvent& event) {
    const auto kind = static_cast<ViewEvent>(event.kind);
    // Handled ahead of the index check, as a tab event carries its page in a and looks at no
    // control.
    if (kind == ViewEvent::tab) {
        // Selecting the GPRS page, or leaving it, talks to the tracker.
        act(true, [&] { window_.tabs.select(event.a); });
        return;
    }
    // The index comes from the page. The sign is tested first, because -1 cast to size_t would be
    // a huge number.
    if (event.control < 0 || static_cast<std::size_t>(event.control) >= controls_.size()) return;
    base::Control& control = *controls_[static_cast<std::size_t>(event.control)];
    // Negative positions become 0 for the same reason; a and b serve as text positions, counts or
    // list indices, depending on the event.
    const auto a = static_cast<std::size_t>(std::max(event.a, 0));
    const auto b = static_cast<std::size_t>(std::max(event.b, 0));
    const std::u16string text = base::from_utf8(event.data);
    // What the page shows may be a moment behind the control: an input the control no longer
    // takes is ignored, as the disabled element would have ignored it.
    const bool passing =
        kind == ViewEvent::hover || kind == ViewEvent::leave || kind == ViewEvent::blur;
    // Hover, leave and blur pass even on a disabled control, so that one disabled while it had the
    // pointer or the focus still learns that it lost them.
    if (!control.enabled() && !passing) return;
    // Only a click on a button that runs a dialogue counts as busy; other events go through act()
    // without touching the progress.
    act(kind == ViewEvent::click && app::runs_dialogue(control.name()), [&] {
        switch (kind) {
            case ViewEvent::click:
                if (control.kind() == Kind::button) static_cast<base::Button&>(control).click();
                if (control.kind() == Kind::check_box)
                    static_cast<base::CheckBox&>(control).click();
                break;
            case ViewEvent::option: {
                if (control.kind() != Kind::option_group) break;
                auto& group = static_cast<base::OptionGroup&>(control);
                // The size test comes first, as it guards button(a). The group's own enabled state
                // was checked above.
                if (a < group.size() && group.button(a).enabled) group.set_value(a, true);
                break;
            }
            case ViewEvent::pick: {
                if (control.kind() != Kind::combo_box) break;
                auto& box = static_cast<base::ComboBox&>(control);
                // The page's list may be older than the control's, so an index beyond the present
                // items is ignored.
                if (a < box.items().size()) box.pick(a);
                break;
            }
            case ViewEvent::type:
                on_editable(control, [&](auto& box) { type_into(box, a, b, text); });
                break;
            case ViewEvent::backspace:
                on_editable(control, [&](auto& box) {
                    // The caret goes where the page had it before the key, since the control's own
                    // caret may be elsewhere.
                    box.set_caret(a);
                    box.type(base::kBackspace);
                });
                break;
            case ViewEvent::edit:
                on_editable(control, [&](auto& box) { edit(box, a, b, text); });
                break;
            case ViewEvent::slider:
                // Takes event.a and not the clamped a, so a negative value reaches the slider.
                if (control.kind() == Kind::slider)
                    static_cast<base::Slider&>(control).set_value(event.a);
                break;
            case ViewEvent::hover:
                control.pointer_move();
                break;
            case ViewEvent::leave:
                control.pointer_leave();
                break;
            case ViewEvent::focus:
                app::focus_entered(window_, control);
                break;
            case ViewEvent::blur:
                app::focus_left(window_, control);
                break;
            // Dealt with at the top of take(), so a tab event does not get this far.
            case ViewEvent::tab:
                break;
        }
    });
    // The element took the edit before the control: shown again as the control has it, also
    // when the control refused the edit and so did not change.
    if (kind == ViewEvent::type || kind == ViewEvent::backspace || kind == ViewEvent::edit)
        mark(static_cast<std::size_t>(event.control));
}

}  // namespace ornix::hosts
