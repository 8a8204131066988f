#pragma once

#include <QScrollArea>
#include <QSize>

namespace ornix::hosts {

// The form at its designed size inside the window: the window around it can be any size, and
// scrolls the form when it is smaller. Whatever inside the form takes keyboard focus is
// scrolled into view, however it got there.
class ScrolledForm : public QScrollArea {
  public:
    ScrolledForm(QSize form_size, QWidget* parent);

    QWidget* form() const { return form_; }

  private:
    // Scrolls the form so that what shows the focus of w is in view.
    void scroll_to_focus(QWidget& w);

    QWidget* form_;
};

// Sizes the window to show a form of this size, as far as the screen leaves room for the window
// and its frame (frame_room); what does not fit scrolls.
void fit_window(QWidget& window, QSize form_size, QSize frame_room);

}  // namespace ornix::hosts
