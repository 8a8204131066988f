/*
 * Puts up the file dialogs and yes/no questions the program asks for, and runs a last hook before
 * the process ends. Opening and saving share one path, which turns the request's UTF-16 texts and
 * filter into Qt's forms, blocks until the dialog closes and returns a path or nothing. A question
 * instead returns to its caller at once and delivers the answer later through a callback. Dialogs
 * and questions take the window set beforehand as parent, or none if it was never set or is gone.
 */
#include "hosts/gui/gui_host.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStringList>

namespace ornix::hosts {

namespace {

QString initial_folder(const base::FileDialogRequest& request) {
    if (!request.initial_folder.empty()) {
        return QString::fromStdU16String(request.initial_folder.u16string());
    }
    // Where people keep their files; a home without that folder starts at home.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

base::FileDialogResult run_file_dialog(QWidget* parent, const base::FileDialogRequest& request,
                                       QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdU16String(request.title), initial_folder(request),
                       qt_filter(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(QString::fromStdU16String(request.default_suffix));
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    // The request says when to ask, Qt's option when not to, hence the negation.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwrite_prompt);
    if (!request.initial_name.empty()) {
        dialog.selectFile(QString::fromStdU16String(request.initial_name));
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.first().toStdU16String());
}

}  // namespace

QString qt_filter(std::u16string_view filter) {
    const QStringList parts =
        QString::fromUtf16(filter.data(), static_cast<qsizetype>(filter.size())).split(QChar(u'|'));
    QStringList filters;
    // Stopping at i + 1 leaves an unpaired last part for the check after the loop. "Ini
    // (*.ini)|*.ini;*.cfg" gives "Ini (*.ini *.cfg)"; an empty filter gives an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The pattern decides; a description that shows it already ("Ini (*.ini)") would
        // otherwise show it twice.
        QString description = parts[i].trimmed();
        if (description.endsWith(QChar(u')'))) {
            const qsizetype open = description.lastIndexOf(QChar(u'('));
            // With the bracket at 0 the description is nothing but brackets, so it is kept rather
            // than emptied.
            if (open > 0) description = description.left(open).trimmed();
        }
        QString patterns = parts[i + 1];
        // Qt separates patterns by spaces; simplified() below also folds the double space that
        // "*.a; *.b" leaves.
        patterns.replace(QChar(u';'), QChar(u' '));
        filters << description + QStringLiteral(" (") + patterns.simplified() + QChar(u')');
    }
    // A description without its pattern still offers every file.
    if (parts.size() % 2 == 1 && !parts.back().isEmpty()) {
        filters << parts.back() + QStringLiteral(" (*)");
    }
    return filters.join(QStringLiteral(";;"));
}

base::FileDialogResult GuiHost::save_dialog(const base::FileDialogRequest& request) {
    return run_file_dialog(parent_, request, QFileDialog::AcceptSave);
}

base::FileDialogResult GuiHost::open_dialog(const base::FileDialogRequest& request) {
    return run_file_dialog(parent_, request, QFileDialog::AcceptOpen);
}

void GuiHost::ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) {
    auto* box = new QMessageBox(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                                QString::fromStdU16String(text), QMessageBox::Yes | QMessageBox::No,
                                parent_);
    box->setDefaultButton(QMessageBox::No);
    // The box outlives this call and no pointer to it is kept, so it must delete itself once
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(
        box, &QMessageBox::finished, box,
        [answered = std::move(answered)](int result) { answered(result == QMessageBox::Yes); });
    // Window-modal without a loop of its own (exec would hold up the exchange waiting
    // beneath it): the window takes no input while the question is open, its events run.
    box->open();
}

void GuiHost::terminate() {
    // The hook has to come first, since the base call does not return; an unset hook is skipped,
    // as calling an empty std::function throws.
    if (before_exit) before_exit();
    QtHost::terminate();
}

}  // namespace ornix::hosts
