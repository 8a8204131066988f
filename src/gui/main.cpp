// ornix-config: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "app/program.h"
#include "gui/gui_host.h"
#include "gui/window_view.h"
#include "link/port_settings.h"
#include "platform/text.h"
#ifndef _WIN32
#include "sim/pty_tracker.h"
#endif

namespace {

// Says "shown" on stdout once the window has been drawn for the first time, and quits:
// start-up timing from outside the process.
class QuitAfterFirstPaint : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            std::cout << "shown" << std::endl;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

// The command line's options, and the parser that knows them.
struct Options {
    Options() {
        parser.setApplicationDescription(
            QStringLiteral("Configuration tool for the ORNIX APRS tracker.\n"
                           "ORNIX_TRACE=FILE records every chunk that goes over the serial line "
                           "in FILE (the APN password masked); the monitor pane's \"Save "
                           "trace\u2026\" saves the latest of it at any time."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({simulate, settings_dir, quit_after_show});
    }

    QCommandLineParser parser;
    const QCommandLineOption simulate{
        QStringLiteral("simulate"),
        QStringLiteral("Start a virtual tracker on a pseudo-terminal and preselect its port. "
                       "Port settings go to a temporary folder unless --settings-dir is given.")};
    const QCommandLineOption settings_dir{QStringLiteral("settings-dir"),
                                          QStringLiteral("Folder of the port settings file."),
                                          QStringLiteral("DIR")};
    const QCommandLineOption quit_after_show{
        QStringLiteral("quit-after-show"),
        QStringLiteral("Print \"shown\" once the window has been drawn, and quit (for timing "
                       "start-up).")};
};

void name_application() {
    QCoreApplication::setApplicationName(QStringLiteral("ornix-config"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral(ORNIX_VERSION " (Qt %1)").arg(qVersion()));
}

// --help and --version print and end without a window, so they work without a display.
bool only_asks_for_information(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "-?" || argument == "--help" ||
            argument == "--help-all" || argument == "-v" || argument == "--version") {
            return true;
        }
    }
    return false;
}

// The memory behind "Save trace…": the newest few megabytes of the line.
constexpr std::size_t kTraceMemoryBytes = 4 << 20;

}  // namespace

int main(int argc, char* argv[]) {
    if (only_asks_for_information(argc, argv)) {
        QCoreApplication app(argc, argv);
        name_application();
        Options options;
        options.parser.process(app);  // prints and exits
        return 0;
    }
    QApplication app(argc, argv);
    name_application();
    Options options;
    QCommandLineParser& parser = options.parser;
    const QCommandLineOption& simulate = options.simulate;
    const QCommandLineOption& settings_dir = options.settings_dir;
    const QCommandLineOption& quit_after_show = options.quit_after_show;
    parser.process(app);
