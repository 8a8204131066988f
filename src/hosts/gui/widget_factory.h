#pragma once

#include <QCompleter>
#include <QWidget>

#include <functional>

#include "app/window/main_window.h"
#include "hosts/gui/accessible_names.h"
#include "hosts/gui/binding_scheduler.h"
#include "hosts/gui/form_widgets.h"
#include "hosts/gui/twip_scale.h"

class QTabWidget;

namespace ornix::hosts {

// Makes the widget of each control of the catalogue: it mirrors its control and hands it what
// the user does to it (keys through the key hook and limit, picks as picks, clicks as clicks).
class WidgetFactory {
  public:
    // Runs a user action on the model; a dialogue talks to the tracker for seconds.
    using Act = std::function<void(bool dialogue, const std::function<void()>& action)>;

    // Widgets for the controls of window, listed in made, placed at scale, kept up to date by
    // bindings; buttons take their accessible name from names. port_list_opening is called
    // (if set by then) as the port list is about to open. All of these must outlive the widgets.
    WidgetFactory(app::MainWindow& window, FormWidgets& made, BindingScheduler& bindings,
                  const AccessibleNames& names, const TwipScale& scale, Act act,
                  const std::function<void()>& port_list_opening);

    // The widget of one catalogue entry, in parent, made by the maker of its kind. An option
    // button is listed in made by its group and index, any other widget by its name.
    QWidget* create(const app::ControlSpec& spec, QWidget* parent);

  private:
    QWidget* create_label(base::Label& label, QWidget* parent);
    QWidget* create_text_box(base::TextBox& box, QWidget* parent);
    QWidget* create_combo_box(base::ComboBox& box, const app::ControlSpec& spec, QWidget* parent);
    QWidget* create_check_box(base::CheckBox& box, QWidget* parent);
    QWidget* create_option_button(base::OptionGroup& group, const app::ControlSpec& spec,
                                  QWidget* parent);
    QWidget* create_slider(base::Slider& slider, QWidget* parent);
    QWidget* create_button(base::Button& button, QWidget* parent);
    QWidget* create_frame(base::Frame& frame, QWidget* parent);
    QTabWidget* create_tab(base::TabControl& tab, QWidget* parent);

    app::MainWindow& window_;
    FormWidgets& made_;
    BindingScheduler& bindings_;
    const AccessibleNames& names_;
    const TwipScale& scale_;
    Act act_;
    const std::function<void()>& port_list_opening_;
    // Editable combo boxes are given no completer: this one stands in while each is made.
    QCompleter no_completion_;
};

}  // namespace ornix::hosts
