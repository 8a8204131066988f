// ornix-config: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "app/program/program.h"
#include "base/platform/text.h"
#include "domain/settings/port_settings.h"
#include "hosts/gui/gui_host.h"
#include "hosts/gui/program_view.h"
#include "hosts/gui/window_view.h"
#ifndef _WIN32
#include "sim/pty_tracker.h"
#endif

namespace {

// Runs once the window has been drawn for the first time, and then once control is back in
// the event loop: what the first sight of the window does not need waits for it.
class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget* drawn, std::function<void()> run)
        : QObject(drawn), run_(std::move(run)) {
        drawn->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, run_);
        }
        return false;
    }

  private:
    std::function<void()> run_;
};

// The command line's options, and the parser that knows them.
struct Options {
    Options() {
        parser.setApplicationDescription(
            QStringLiteral("Configuration tool for the ORNIX APRS tracker.\n"
                           "ORNIX_TRACE=FILE records every chunk that goes over the serial line "
                           "in FILE (the APN password masked); the monitor pane's \"Save "
                           "trace...\" saves the latest of it at any time."));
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
        QStringLiteral("Print \"shown WIDTHxHEIGHT\" once the window has been drawn, and quit "
                       "(for timing start-up).")};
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

    // A demonstration keeps its pseudo-terminal out of the remembered port.
    std::optional<QTemporaryDir> demo_settings;
    std::optional<std::filesystem::path> folder_override;
    if (parser.isSet(settings_dir)) {
        folder_override = std::filesystem::path(parser.value(settings_dir).toStdU16String());
    } else if (parser.isSet(simulate)) {
        demo_settings.emplace();
        folder_override = std::filesystem::path(demo_settings->path().toStdU16String());
    }

#ifndef _WIN32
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

    // Made before the host, whose trace writes into them.
    ornix::base::TraceMemory trace_memory(kTraceMemoryBytes);
    ornix::base::SerialTrace::Sink trace_file;
    if (const QString path = qEnvironmentVariable("ORNIX_TRACE"); !path.isEmpty()) {
        try {
            trace_file = ornix::base::trace_file_sink(path.toStdU16String());
        } catch (const std::runtime_error& error) {
            std::cerr << "ornix-config: " << error.what() << '\n';
            return 1;
        }
    }

    ornix::hosts::GuiHost host;
    host.start_trace([&](std::string_view entry) {
        trace_memory.add(entry);
        if (trace_file) trace_file(entry);
    });
    ornix::app::Program program(host, ornix::domain::settings_folder(folder_override));
    ornix::hosts::WindowView view(program.window);
    host.set_dialog_parent(&view);
    view.offer_trace(trace_memory);
    host.before_exit = [&] {
#ifndef _WIN32
        if (tracker) tracker->stop();
#endif
        demo_settings.reset();
    };
    view.on_close = [&] { return program.close_window(); };
    // A close during a dialogue stops it; the window closes once it has ended.
    program.close_deferred = [&] { view.close(); };

    program.open_window(false);
    ornix::hosts::attach(view, program);
#ifndef _WIN32
    if (tracker) {
        // In the port box and in the settings, which Exit and the GPRS page open from.
        const std::u16string port = ornix::base::from_utf8(tracker->device());
        program.window.com_port.set_text(port);
        ornix::domain::write_ini(ornix::domain::kPortSettingsSection, ornix::domain::kKeyPortNo,
                                 port, program.settings_file());
    }
#endif
    // The form is what is drawn: the window itself is covered by its scroll area.
    new AfterFirstPaint(view.form(), [&view, &program, quit = parser.isSet(quit_after_show)] {
        if (quit) {
            // Start-up timing from outside the process: start-up ends with the window drawn.
            // The size is what a window compared with this one needs.
            std::cout << "shown " << view.width() << 'x' << view.height() << std::endl;
            QCoreApplication::quit();
            return;
        }
        ornix::hosts::watch_ports(view, program);
    });
    view.show();
    return QApplication::exec();
}
