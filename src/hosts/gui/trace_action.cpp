/*
 * Adds a menu action that writes the trace to a chosen file and warns when that fails.
 */
#include "hosts/gui/trace_action.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <filesystem>
#include <fstream>

namespace ornix::hosts {

void offer_save_trace(ModelTextView& monitor, const base::TraceMemory& trace,
                      QWidget& dialog_parent) {
    auto* save = new QAction(QStringLiteral("Save trace…"), &monitor);
    save->setObjectName(QStringLiteral("save_trace"));
    // dialog_parent is also the context, so the connection ends when that widget is destroyed.
    QObject::connect(save, &QAction::triggered, &dialog_parent, [&dialog_parent, &trace] {
        const QString chosen =
            QFileDialog::getSaveFileName(&dialog_parent, QStringLiteral("Save trace"),
                                         QDir::home().filePath(QStringLiteral("ornix-trace.txt")),
                                         QStringLiteral("Text files (*.txt);;All files (*)"));
        if (chosen.isEmpty()) return;
        // Binary mode keeps the line ends as the trace has them.
        std::ofstream file(std::filesystem::path(chosen.toStdU16String()),
                           std::ios::binary | std::ios::trunc);
        // Flushed before the test, so an error in writing buffered text shows too; a failed open
        // ends in the same warning.
        file << trace.text() << std::flush;
        if (!file) {
            QMessageBox::warning(
                &dialog_parent, QString(),
                QStringLiteral("The trace could not be written to %1.").arg(chosen));
        }
    });
    monitor.add_menu_action(save);
}

}  // namespace ornix::hosts
