#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/window/main_window.h"

namespace ornix::hosts {

// Keeps each widget showing its control: a widget's refresh runs once when bound, and again
// whenever its control changes. What the receive side changes is shown once per turn of the
// event loop, since a report arrives byte by byte and sets a field once per byte of its line;
// a widget hidden in a shown view (on the page not shown) is refreshed once it is shown.
class BindingScheduler : public QObject {
  public:
    // For the widgets inside view, of the controls of window.
    BindingScheduler(const app::MainWindow& window, QWidget& view);

    // Connects the refresh to the control and runs it once; it stops with the widget.
    void bind(base::Control& control, QWidget* widget, std::function<void()> refresh);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Binding {
        QPointer<QWidget> widget;
        std::function<void()> refresh;
        bool pending = false;
    };

    void flush();

    const app::MainWindow& window_;
    QWidget& view_;
    std::vector<std::unique_ptr<Binding>> bindings_;
    std::vector<Binding*> pending_;
    // Bindings whose widget was hidden when their change came, by widget.
    std::map<QObject*, Binding*> deferred_;
};

}  // namespace ornix::hosts
