#include "hosts/gui/scrolled_form.h"

#include <QApplication>
#include <QScreen>
#include <QTabBar>

namespace ornix::hosts {

ScrolledForm::ScrolledForm(QSize form_size, QWidget* parent)
    : QScrollArea(parent), form_(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    form_->setFixedSize(form_size);
    setWidget(form_);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && form_->isAncestorOf(now)) scroll_to_focus(*now);
    });
}

void ScrolledForm::scroll_to_focus(QWidget& w) {
    // The tab bar is as wide as the form: scrolled into view whole, it would be centred, and
    // the left edge of the form cut off. What shows its focus is the current tab.
    const auto* bar = qobject_cast<QTabBar*>(&w);
    if (!bar) {
        ensureWidgetVisible(&w);
        return;
    }
    const QRect tab = bar->tabRect(bar->currentIndex());
    const QPoint centre = bar->mapTo(form_, tab.center());
    // The margins QScrollArea::ensureWidgetVisible leaves around a widget.
    constexpr int kMargin = 50;
    ensureVisible(centre.x(), centre.y(), tab.width() / 2 + kMargin, tab.height() / 2 + kMargin);
}

void fit_window(QWidget& window, QSize form_size, QSize frame_room) {
    QSize size = form_size;
    if (QScreen* shown_on = window.screen()) {
        const QSize room = shown_on->availableGeometry().size() - frame_room;
        size = size.boundedTo(room.expandedTo(window.minimumSize()));
    }
    window.resize(size);
}

}  // namespace ornix::hosts
