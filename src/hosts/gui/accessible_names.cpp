#include "hosts/gui/accessible_names.h"

#include <QLabel>

#include "app/window/catalogue.h"
#include "hosts/gui/model_widgets.h"

namespace ornix::hosts {

void AccessibleNames::apply(const FormWidgets& widgets) {
    for (const app::ControlSpec& entry : app::catalogue()) {
        if (!entry.named_by && !entry.description) continue;
        QWidget* input = widgets.find(entry.name);
        if (!input) continue;
        input->setAccessibleName(qstr(names_.name(*window_.find(entry.name))));
        if (!entry.named_by) continue;
        if (auto* caption = qobject_cast<QLabel*>(widgets.find(entry.named_by))) {
            caption->setBuddy(input);
        }
    }
    for (const base::Control* control : window_.controls()) {
        if (control->help.empty()) continue;
        if (QWidget* w = widgets.find(control->name())) w->setToolTip(qstr(control->help));
    }
}

QString AccessibleNames::of_button(const base::Button& button) const {
    return qstr(names_.name(button));
}

}  // namespace ornix::hosts
