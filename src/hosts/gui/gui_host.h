#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>

#include "hosts/qt/qt_host.h"

namespace ornix::hosts {

// The file-type filter of a dialog request, "description|pattern|description|pattern" with
// patterns separated by ";", as a Qt name filter list ("description (pattern)" joined by ";;").
QString qt_filter(std::u16string_view filter);

// The host of the desktop program: the Qt host with real dialogs, owned by the main window.
class GuiHost : public hosts::QtHost {
  public:
    // The window the dialogs belong to.
    void set_dialog_parent(QWidget* parent) { parent_ = parent; }

    base::FileDialogResult save_dialog(const base::FileDialogRequest& request) override;
    base::FileDialogResult open_dialog(const base::FileDialogRequest& request) override;
    // "Yes" and "No" with the question icon, No the default; the title is the application's.
    // Window-modal: the window takes no input while it is open.
    void ask_yes_no(const std::u16string& text, std::function<void(bool)> answered) override;

    // Runs before_exit (what must not be left behind), then ends the process at once.
    [[noreturn]] void terminate() override;
    std::function<void()> before_exit;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace ornix::hosts
