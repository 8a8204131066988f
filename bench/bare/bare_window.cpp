// The yardstick for the desktop program's start-up: a bare Qt Widgets window of the same
// designed size, drawn once. Prints "shown" after its first paint and quits, as
// ornix-config --quit-after-show does.
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <iostream>

namespace {

class Window : public QWidget {
  protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint && !shown_) {
            shown_ = true;
            std::cout << "shown" << std::endl;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return handled;
    }

  private:
    bool shown_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Window window;
    // The designed size, 7440 x 8655 twips, at the screen's logical resolution.
    const double dpi = window.screen()->logicalDotsPerInch();
    window.resize(static_cast<int>(std::lround(7440 * dpi / 1440)),
                  static_cast<int>(std::lround(8655 * dpi / 1440)));
    window.show();
    return QApplication::exec();
}
