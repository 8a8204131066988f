// The yardstick for the desktop program's start-up: a bare Qt Widgets window of the program's
// size, drawn once. Prints "shown" after its first paint and quits, as
// ornix-config --quit-after-show does.
// Usage: ornix_bare_window [WIDTHxHEIGHT]   (the size ornix-config --quit-after-show printed;
// without it, the designed size at the screen's logical resolution)
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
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
    int width = 0;
    int height = 0;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::cerr << "usage: ornix_bare_window [WIDTHxHEIGHT]\n";
        return 2;
    }
    if (argc == 1) {
        // The designed size, 7440 x 8655 twips.
        const double dpi = window.screen()->logicalDotsPerInch();
        width = static_cast<int>(std::lround(7440 * dpi / 1440));
        height = static_cast<int>(std::lround(8655 * dpi / 1440));
    }
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
