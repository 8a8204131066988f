#pragma once

#include <QString>

#include "app/window/main_window.h"
#include "app/window/presentation.h"
#include "hosts/gui/form_widgets.h"

namespace ornix::hosts {

// The names an assistive reader gives the form's widgets, as every view names the controls.
class AccessibleNames {
  public:
    explicit AccessibleNames(const app::MainWindow& window) : window_(window), names_(window) {}

    // Names the inputs made so far, makes each input the buddy of the label that captions it,
    // and gives the help texts as tooltips.
    void apply(const FormWidgets& widgets);

    // A button's name for its caption now.
    QString of_button(const base::Button& button) const;

  private:
    const app::MainWindow& window_;
    app::AccessibleNames names_;
};

}  // namespace ornix::hosts
