/*
 * Connects a view to its program: opening the port list and a change under /dev both lead to
 * list_ports.
 */
#include "gui/program_view.h"

#include <QFileSystemWatcher>

#include "app/program.h"
#include "files/file_actions.h"
#include "gui/window_view.h"
#include "link/serial_control.h"

namespace ornix::gui {

// The callbacks keep a reference to the program, so it must outlive them.
void attach(WindowView& view, app::Program& program) {
    view.on_port_list_opening = [&program] { link::list_ports(program); };
    view.modified = [&program] { return files::editor_modified(program); };
#ifndef _WIN32
    // Serial devices come and go as nodes under /dev.
    auto* devices = new QFileSystemWatcher({QStringLiteral("/dev")}, &view);
    QObject::connect(devices, &QFileSystemWatcher::directoryChanged, &view,
                     [&program] { link::list_ports(program); });
#endif
}

}  // namespace ornix::gui
