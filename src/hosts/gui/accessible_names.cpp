/*
 * Names inputs and buttons for assistive readers and sets tooltips. One pass groups the controls
 * by name, the next adds a frame's caption where a name is shared, and the suffixes stored on the
 * way let of_button build the same name later.
 */
#include "hosts/gui/accessible_names.h"

#include <QLabel>

#include <vector>

#include "app/window/catalogue.h"
#include "hosts/gui/model_widgets.h"

namespace ornix::hosts {

namespace {

std::u16string caption_of(const base::Control& control) {
    if (auto* label = dynamic_cast<const base::Label*>(&control)) return label->caption();
    if (auto* check = dynamic_cast<const base::CheckBox*>(&control)) return check->caption();
    if (auto* frame = dynamic_cast<const base::Frame*>(&control)) return frame->caption;
    if (auto* button = dynamic_cast<const base::Button*>(&control)) return button->caption();
    return {};
}

}  // namespace

void AccessibleNames::apply(const FormWidgets& widgets) {
    // Inputs by their captions, buttons by their own.
    std::map<QString, std::vector<std::string>> by_name;
    // An input without a caption of its own is named as the catalogue says.
    for (const app::ControlSpec& entry : app::catalogue()) {
        if (!entry.named_by && !entry.description) continue;
        QWidget* input = widgets.find(entry.name);
        // An input that has no widget yet is left out of the grouping as well, so it does not make
        // a name count as shared.
        if (!input) continue;
        const QString name = entry.named_by ? qstr(caption_of(*window_.find(entry.named_by)))
                                            : qstr(entry.description);
        input->setAccessibleName(name);
        by_name[name].push_back(entry.name);
        if (!entry.named_by) continue;
        if (auto* caption = qobject_cast<QLabel*>(widgets.find(entry.named_by))) {
            caption->setBuddy(input);
        }
    }
    for (const base::Control* control : window_.controls()) {
        if (control->kind() == base::Kind::button)
            by_name[qstr(caption_of(*control))].push_back(control->name());
    }
    for (const auto& [name, controls] : by_name) {
        // Two controls named "Pass" in frames captioned "A" and "B" become "Pass (A)" and "Pass
        // (B)"; a name used once stays as it is.
        if (controls.size() < 2) continue;
        for (const std::string& control : controls) {
            const base::Control* frame = window_.find(window_.find(control)->container);
            while (frame && caption_of(*frame).empty()) frame = window_.find(frame->container);
            if (!frame) continue;
            suffix_[control] = QStringLiteral(" (") + qstr(caption_of(*frame)) + ')';
            if (QWidget* w = widgets.find(control)) w->setAccessibleName(name + suffix_[control]);
        }
    }
    for (const base::Control* control : window_.controls()) {
        if (control->help.empty()) continue;
        if (QWidget* w = widgets.find(control->name())) w->setToolTip(qstr(control->help));
    }
}

QString AccessibleNames::of_button(const base::Button& button) const {
    // The caption is read at each call, so a changed caption keeps its suffix; before apply has
    // run there is none to add.
    const auto suffix = suffix_.find(button.name());
    return qstr(button.caption()) + (suffix == suffix_.end() ? QString() : suffix->second);
}

}  // namespace ornix::hosts
