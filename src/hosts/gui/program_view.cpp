#include "hosts/gui/program_view.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <set>
#include <string>

#include "app/dialogues/verify.h"
#include "app/files/file_actions.h"
#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "base/platform/text.h"
#include "hosts/gui/window_view.h"

namespace ornix::hosts {

namespace {

constexpr int kFindSeconds = 60;

std::set<std::string> listed_devices(app::Program& program) {
    std::set<std::string> devices;
    for (const auto& info : program.host.list_ports()) devices.insert(info.device);
    return devices;
}

// Finds the tracker's port as the port that appears when its cable is plugged in: nothing is
// sent to any port, the listings are only compared.
void find_port(WindowView& view, app::Program& program) {
    if (program.exchange_running()) return;
    const auto answer = QMessageBox::information(
        &view, QStringLiteral("Find the tracker's port"),
        QStringLiteral("Unplug the tracker's cable (or leave it unplugged), then press OK."),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) return;
    const auto before = listed_devices(program);
    QProgressDialog waiting(QStringLiteral("Now plug the tracker in."), QStringLiteral("Cancel"), 0,
                            0, &view);
    waiting.setWindowTitle(QStringLiteral("Find the tracker's port"));
    waiting.setWindowModality(Qt::WindowModal);
    waiting.setMinimumDuration(0);
    waiting.show();
    QElapsedTimer elapsed;
    elapsed.start();
    while (!waiting.wasCanceled() && elapsed.elapsed() < kFindSeconds * 1000) {
        QEventLoop pause;
        QTimer::singleShot(250, &pause, &QEventLoop::quit);
        pause.exec();
        for (const auto& device : listed_devices(program)) {
            if (before.contains(device)) continue;
            app::list_ports(program);
            program.window.com_port.set_text(base::from_utf8(device));
            program.window.show_status(u"The tracker is on " + base::from_utf8(device));
            return;
        }
    }
    if (!waiting.wasCanceled()) {
        program.window.show_status(u"No new serial port appeared within " +
                                   base::from_utf8(std::to_string(kFindSeconds)) + u" s");
    }
}

}  // namespace

void attach(WindowView& view, app::Program& program) {
    view.on_port_list_opening = [&program] { app::list_ports(program); };
    view.modified = [&program] { return app::editor_modified(program); };
    // A save changes no control, yet takes the mark away.
    program.on_marked_clean.connect([view = QPointer<WindowView>(&view)] {
        if (view) view->setWindowModified(false);
    });
    // The designed window has no room beside the port box: both live in its context menu.
    auto* find = new QAction(QStringLiteral("Find the tracker's port…"), &view);
    QObject::connect(find, &QAction::triggered, &view,
                     [&view, &program] { find_port(view, program); });
    view.addAction(find);
    auto* verify = new QAction(QStringLiteral("Verify after write"), &view);
    verify->setCheckable(true);
    verify->setChecked(app::verify_after_write(program));
    QObject::connect(verify, &QAction::toggled, &view,
                     [&program](bool on) { app::set_verify_after_write(program, on); });
    view.addAction(verify);
}

void watch_ports([[maybe_unused]] WindowView& view, app::Program& program) {
    app::list_ports(program);
#ifndef _WIN32
    // Serial devices come and go as nodes under /dev. The watch is made here rather than with
    // the window: closing it again waits for the kernel for several milliseconds.
    auto* devices = new QFileSystemWatcher({QStringLiteral("/dev")}, &view);
    QObject::connect(devices, &QFileSystemWatcher::directoryChanged, &view,
                     [&program] { app::list_ports(program); });
#endif
}

}  // namespace ornix::hosts
