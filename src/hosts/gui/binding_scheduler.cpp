#include "hosts/gui/binding_scheduler.h"

#include <QEvent>

#include <utility>

namespace ornix::hosts {

BindingScheduler::BindingScheduler(const app::MainWindow& window, QWidget& view)
    : QObject(&view), window_(window), view_(view) {}

void BindingScheduler::bind(base::Control& control, QWidget* widget,
                            std::function<void()> refresh) {
    refresh();
    auto& binding = *bindings_.emplace_back(
        std::make_unique<Binding>(Binding{QPointer<QWidget>(widget), std::move(refresh)}));
    control.on_update.connect([this, &binding] {
        if (!binding.widget) return;
        if (window_.receiving == 0) {
            binding.refresh();
            return;
        }
        if (binding.pending) return;
        binding.pending = true;
        pending_.push_back(&binding);
        if (pending_.size() == 1) {
            QMetaObject::invokeMethod(
                this, [this] { flush(); }, Qt::QueuedConnection);
        }
    });
}

void BindingScheduler::flush() {
    // A refresh may change nothing in the model, so nothing is added meanwhile.
    for (Binding* binding : pending_) {
        binding->pending = false;
        QWidget* widget = binding->widget;
        if (!widget) continue;
        if (view_.isVisible() && !widget->isVisible()) {
            // On the page not shown: a report fills many such fields, and laying out their
            // text can wait until the page is shown.
            if (deferred_.emplace(widget, binding).second) widget->installEventFilter(this);
            continue;
        }
        binding->refresh();
    }
    pending_.clear();
}

bool BindingScheduler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto it = deferred_.find(watched); it != deferred_.end()) {
            watched->removeEventFilter(this);
            Binding* binding = it->second;
            deferred_.erase(it);
            if (binding->widget) binding->refresh();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ornix::hosts
