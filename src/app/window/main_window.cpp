/*
 * Builds the window's controls from the catalogue and gives access to them by field. build() makes
 * the controls, by_name_ owns them and order_ lists them in table order; the constructor body
 * needs that list filled before it connects its counters. Calls that take a field go through
 * control() to the member of that name, and the typed ones check its kind before casting. The rest
 * handles passing texts on the status line and turns control and port errors into status messages.
 */
#include "app/window/main_window.h"

#include <stdexcept>

#include "app/window/reactions.h"
#include "app/window/window_reactions.h"
#include "base/platform/host.h"
#include "base/platform/text.h"

namespace ornix::app {

using namespace ornix::base;

namespace {

// Sets only what is particular to a kind; build() adds place, container, page and enabled state.
// An option group comes back without buttons, and a combo box has its list but no initial text, as
// its caption is not used.
std::unique_ptr<Control> make_control(const ControlSpec& spec) {
    switch (spec.kind) {
        case Kind::label: {
            auto c = std::make_unique<Label>(spec.name);
            c->set_caption(spec.caption);
            return c;
        }
        case Kind::text_box: {
            auto c = std::make_unique<TextBox>(spec.name);
            c->multiline = spec.multiline;
            c->secret = spec.secret;
            c->set_max_length(static_cast<std::size_t>(spec.limit));
            c->set_text(spec.caption);
            return c;
        }
        case Kind::combo_box: {
            auto c = std::make_unique<ComboBox>(spec.name, spec.list_only);
            for (const auto& item : domain::list_items(spec.list)) c->add_item(item);
            return c;
        }
        case Kind::check_box: {
            auto c = std::make_unique<CheckBox>(spec.name);
            c->set_caption(spec.caption);
            return c;
        }
        case Kind::option_group:
            return std::make_unique<OptionGroup>(spec.name);
        case Kind::slider:
            return std::make_unique<Slider>(spec.name, spec.min, spec.max);
        case Kind::button: {
            auto c = std::make_unique<Button>(spec.name);
            c->set_caption(spec.caption);
            return c;
        }
        case Kind::frame: {
            auto c = std::make_unique<Frame>(spec.name);
            c->caption = spec.caption;
            return c;
        }
        case Kind::tab: {
            auto c = std::make_unique<TabControl>(spec.name);
            c->add_page(u"RF RADIO");
            c->add_page(u"GPRS SETUP");
            return c;
        }
    }
    throw std::logic_error("unknown control kind");
}

}  // namespace

MainWindow::MainWindow() {
    install_reactions(*this);
    install_window_reactions(*this);
    status_line.on_update.connect([this] { ++status_updates; });
    // The handlers capture this, so the window must stay at its address for as long as its
    // controls can fire.
    for (Control* control : order_) control->on_update.connect([this] { ++revision; });

    // Start-up states beyond the design: these fields only show values the tracker sets.
    // The four dashes are the program's own text; the limit of three is for typing, which
    // this display-only box never takes.
    ctcss.set_max_length(4);
    ctcss.set_text(u"----");
    ctcss.set_enabled(false);
    ctcss_label.set_enabled(false);
    time_slot.set_enabled(false);
    time_slot_second_label.set_enabled(false);
    time_slot_second.set_enabled(false);
    digi_alias.set_enabled(false);
    frequency_label.set_enabled(false);
    frequency.set_enabled(false);
}

Control* MainWindow::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

// The macro makes one case per row of ORNIX_FIELDS, each returning the member with the
// enumerator's name, so a field without such a member does not compile. The throw is left for
// values outside the enumeration.
Control& MainWindow::control(domain::Field field) const {
    switch (field) {
#define ORNIX_FIELD_CONTROL(kind, name, ...) \
    case domain::Field::name:                \
        return name;
        ORNIX_FIELDS(ORNIX_FIELD_CONTROL)
#undef ORNIX_FIELD_CONTROL
    }
    throw std::logic_error("no such field");
}

namespace {

// Checks the kind before the cast, so asking a check box for a slider's value throws instead of
// reading the wrong class.
template <Kind kind>
ControlOf<kind>& as(Control& control) {
    if (control.kind() != kind) throw std::logic_error(control.name() + " is not of that kind");
    return static_cast<ControlOf<kind>&>(control);
}

EditableText& editable(Control& control) {
    if (control.kind() == Kind::combo_box) return static_cast<ComboBox&>(control);
    return as<Kind::text_box>(control);
}

}  // namespace

const std::u16string& MainWindow::text(domain::Field field) const {
    return editable(control(field)).text();
}
int MainWindow::check(domain::Field field) const {
    return as<Kind::check_box>(control(field)).value();
}
std::optional<std::size_t> MainWindow::selected(domain::Field field) const {
    return as<Kind::option_group>(control(field)).selected();
}
bool MainWindow::option(domain::Field field, std::size_t index) const {
    return as<Kind::option_group>(control(field)).value(index);
}
int MainWindow::slider(domain::Field field) const {
    return as<Kind::slider>(control(field)).value();
}
int MainWindow::slider_min(domain::Field field) const {
    return as<Kind::slider>(control(field)).min();
}
bool MainWindow::enabled(domain::Field field) const {
    return control(field).enabled();
}
// Lets a caller ask before set_text(), which may throw for a list-only box. The answer is false
// for every other kind, even one that has no text to set.
bool MainWindow::refuses_text(domain::Field field, std::u16string_view text) const {
    const Control& c = control(field);
    return c.kind() == Kind::combo_box && static_cast<const ComboBox&>(c).refuses(text);
}
void MainWindow::set_text(domain::Field field, std::u16string text) {
    // A list-only box may refuse the text by throwing.
    ++setting_by_table;
    // Lowers the counter on a throw too. Being a count and not a flag, it survives nesting: an
    // inner call takes it from 1 to 2 and back to 1, so the outer one still holds.
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{setting_by_table};
    Control& c = control(field);
    if (c.kind() == Kind::combo_box) {
        static_cast<ComboBox&>(c).set_text(std::move(text));
    } else {
        as<Kind::text_box>(c).set_text(std::move(text));
    }
}
// Unlike set_text(), this does not raise setting_by_table; a caller that needs it raised must do
// so itself.
void MainWindow::set_check(domain::Field field, int value) {
    as<Kind::check_box>(control(field)).set_value(value);
}
void MainWindow::set_option(domain::Field field, std::size_t index, bool selected) {
    as<Kind::option_group>(control(field)).set_value(index, selected);
}
void MainWindow::set_slider(domain::Field field, int value) {
    as<Kind::slider>(control(field)).set_value(value);
}
void MainWindow::set_enabled(domain::Field field, bool enabled) {
    control(field).set_enabled(enabled);
}
void MainWindow::set_caption(domain::Field field, std::u16string caption) {
    as<Kind::label>(control(field)).set_caption(std::move(caption));
}

void MainWindow::show_passing(std::u16string text) {
    // A second passing text must not be saved as the result: with "A" and then "B" shown over
    // "Done", withdrawing brings back "Done", not "A".
    if (!passing_stands()) result_beneath_ = status_line.caption();
    status_line.set_caption(std::move(text));
    // Taken after set_caption(), so an update fired by this very call is already counted: if it
    // moves status_updates from 7 to 8, 8 is kept.
    passing_at_ = status_updates;
}

void MainWindow::withdraw_passing() {
    if (!passing_stands()) return;
    passing_at_.reset();
    status_line.set_caption(result_beneath_);
}

bool MainWindow::build() {
    for (const ControlSpec& spec : catalogue()) {
        auto existing = by_name_.find(spec.name);
        // Rows sharing an option group's name become buttons of one group, numbered in table
        // order: three such rows give buttons 0, 1 and 2. The row's own index is not read here.
        if (spec.kind == Kind::option_group && existing != by_name_.end()) {
            auto& group = static_cast<OptionGroup&>(*existing->second);
            group.add_button(spec.caption, spec.place);
            group.set_button_enabled(group.size() - 1, spec.enabled);
            continue;
        }
        if (existing != by_name_.end())
            throw std::logic_error("duplicate control " + std::string(spec.name));
        auto control = make_control(spec);
        if (auto* group = dynamic_cast<OptionGroup*>(control.get())) {
            group->add_button(spec.caption, spec.place);
            group->set_button_enabled(0, spec.enabled);
        } else {
            control->place = spec.place;
            control->set_enabled(spec.enabled);
        }
        if (spec.help) control->help = spec.help;
        // The catalogue places a control by its container's layout key; the window by name.
        const ControlSpec* holder = control_by_key(spec.container);
        control->container = holder ? holder->name : "";
        control->page = spec.page;
        // A control inside a container takes over the container's page: a label with page -1 in a
        // frame on page 1 gets 1. at() throws if the container is not built yet, so its row must
        // come before those of its contents.
        if (holder && spec.page < 0) control->page = by_name_.at(holder->name)->page;
        // The raw pointer stays valid after the move below, which hands over ownership without
        // moving the control.
        order_.push_back(control.get());
        by_name_.emplace(spec.name, std::move(control));
    }
    return true;
}

// Only these two error types end up on the status line; others pass through to the caller.
// Whatever the action did before throwing is not undone.
void MainWindow::run_action(const std::function<void()>& action) {
    try {
        action();
    } catch (const base::ControlError& error) {
        show_status(base::from_utf8(error.what()));
    } catch (const base::PortError& error) {
        show_status(base::from_utf8(error.what()));
    }
}

}  // namespace ornix::app
