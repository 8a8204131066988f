#include "hosts/gui/reading_order.h"

#include <vector>

#include "app/window/presentation.h"

namespace ornix::hosts {

void order_tab_stops(const FormWidgets& widgets) {
    std::vector<QWidget*> chain;
    for (const app::ControlSpec* spec : app::reading_sequence()) {
        if (spec->kind == base::Kind::option_group) {
            if (auto group = widgets.option_buttons.find(spec->name);
                group != widgets.option_buttons.end()) {
                for (QRadioButton* button : group->second) chain.push_back(button);
            }
        } else if (QWidget* w = widgets.find(spec->name); w && (w->focusPolicy() & Qt::TabFocus)) {
            chain.push_back(w);
        }
    }
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace ornix::hosts
