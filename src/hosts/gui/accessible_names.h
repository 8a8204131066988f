#pragma once

#include <QString>

#include <map>
#include <string>

#include "app/window/main_window.h"
#include "hosts/gui/form_widgets.h"

namespace ornix::hosts {

// The names an assistive reader gives the form's widgets. Inputs without a caption of their
// own are named by the control that captions them on the form (a label, a check box or a
// frame), or by a short description where the form has none; buttons by their caption. A
// caption the form uses twice ("Pass", "Load file") is told apart by its frame's.
class AccessibleNames {
  public:
    explicit AccessibleNames(const app::MainWindow& window) : window_(window) {}

    // Names the inputs made so far, makes each input the buddy of the label that captions it,
    // and gives the help texts as tooltips.
    void apply(const FormWidgets& widgets);

    // A button's name for its caption now.
    QString of_button(const base::Button& button) const;

  private:
    const app::MainWindow& window_;
    // What makes a name unique, by control: its frame's caption.
    std::map<std::string, QString> suffix_;
};

}  // namespace ornix::hosts
