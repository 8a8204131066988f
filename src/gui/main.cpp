// ornix-config: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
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
    // An event filter sees the paint event before the view does. Returning false passes it on, so
    // the view still paints itself, and removing the filter first keeps a later paint from
    // printing a second "shown".
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            std::cout << "shown" << std::endl;
            // The zero timer queues the quit for the event loop, so this paint event is finished
            // before the application ends.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ornix-config"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configuration tool for the ORNIX APRS tracker."));
    parser.addHelpOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Start a virtual tracker on a pseudo-terminal and preselect its port. "
                       "Port settings go to a temporary folder unless --settings-dir is given."));
    const QCommandLineOption settings_dir(QStringLiteral("settings-dir"),
                                          QStringLiteral("Folder of the port settings file."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption quit_after_show(
        QStringLiteral("quit-after-show"),
        QStringLiteral("Print \"shown\" once the window has been drawn, and quit (for timing "
                       "start-up)."));
    parser.addOptions({simulate, settings_dir, quit_after_show});
    // For --help or an unknown option this call ends the process itself, so nothing below has been
    // created by then.
    parser.process(app);

    // A demonstration keeps its pseudo-terminal out of the remembered port.
    std::optional<QTemporaryDir> demo_settings;
    // An explicit --settings-dir wins over the temporary folder of --simulate. With neither option
    // the value stays empty and settings_folder is asked without an override.
    std::optional<std::filesystem::path> folder_override;
    if (parser.isSet(settings_dir)) {
        folder_override = std::filesystem::path(parser.value(settings_dir).toStdU16String());
    } else if (parser.isSet(simulate)) {
        demo_settings.emplace();
        folder_override = std::filesystem::path(demo_settings->path().toStdU16String());
    }

#ifndef _WIN32
    // Declared ahead of the host, the program and the view, so it is destroyed after them. The
    // pointer stays null without --simulate, which the later checks rely on.
    std::unique_ptr<ornix::sim::PtyTracker> tracker;
    if (parser.isSet(simulate)) {
        try {
            tracker = std::make_unique<ornix::sim::PtyTracker>();
        } catch (const std::system_error& error) {
            std::cerr << "ornix-config: cannot start the virtual tracker: " << error.what() << '\n';
            return 1;
        }
    }
#else
    if (parser.isSet(simulate)) {
        std::cerr << "ornix-config: --simulate needs pseudo-terminals, which Windows lacks\n";
        return 2;
    }
#endif

    // The order of these three matters: the view refers to the program's window and the program is
    // given the host, and destruction runs backwards, so the view goes first.
    ornix::gui::GuiHost host;
    ornix::app::Program program(host, ornix::link::settings_folder(folder_override));
    ornix::gui::WindowView view(program.window);
    host.set_dialog_parent(&view);
    // Works on main's locals by reference, so it must not be called once main has returned.
    // Resetting the optional destroys the QTemporaryDir, which deletes the folder; without a
    // demonstration both steps do nothing.
    host.before_exit = [&] {
#ifndef _WIN32
        if (tracker) tracker->stop();
#endif
        demo_settings.reset();
    };
    view.on_close = [&] { return program.close_window(); };
    // A close during a dialogue stops it; the window closes once it has ended.
    program.close_deferred = [&] { view.close(); };

    program.open_window();
#ifndef _WIN32
    if (tracker) {
        // In the port box and in the settings, which Exit and the GPRS page open from.
        const std::u16string port = ornix::platform::from_utf8(tracker->device());
        // Set after open_window, so the virtual tracker's device replaces whatever port the box
        // held by then.
        program.window.CmbCommPort.set_text(port);
        ornix::link::WriteINI(ornix::link::kPortSettingsSection, ornix::link::kKeyPortNo, port,
                              program.settings_file());
    }
#endif
    // Installed before show so that the first paint is not missed. The view is the filter's parent
    // and deletes it.
    if (parser.isSet(quit_after_show)) view.installEventFilter(new QuitAfterFirstPaint(&view));
    view.show();
    return QApplication::exec();
}
