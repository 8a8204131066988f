#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"

class QProgressBar;
class QRadioButton;
class QTabWidget;

namespace ornix::gui {

// Twips to logical pixels: 1440 twips an inch at the screen's logical DPI, so 15 twips a pixel
// at 96 dpi.
class TwipScale {
  public:
    explicit TwipScale(double dots_per_inch) : dpi_(dots_per_inch) {}
    int px(int twips) const;
    QRect rect(const toolkit::Place& place) const;

  private:
    double dpi_;
};

// The Qt view of the headless window: one widget per control of the catalogue, at its place,
// mirroring the control and handing what the user does to it: keys through the key hook and
// limit, picks as picks, clicks as clicks, pointer movement as pointer movement. The window
// must outlive the view's use of it.
class WindowView : public QWidget {
  public:
    explicit WindowView(app::MainWindow& window, QWidget* parent = nullptr);

    // The widget of a control by its catalogue name; option buttons by group and index.
    QWidget* widget(const std::string& name) const;
    QRadioButton* option_button(const std::string& group, std::size_t index) const;
    const TwipScale& scale() const { return scale_; }

    // One thin bar per page, shown while a dialogue with the tracker runs.
    const std::vector<QProgressBar*>& progress_bars() const { return progress_bars_; }
    bool busy() const { return busy_depth_ > 0; }

    // The monitor pane lies beyond the designed width: widens the window to show it, or
    // returns to the designed size.
    void toggle_monitor();
    QSize designed_size() const;
    QSize full_size() const;

    // The window is being closed by its frame: true lets it close now.
    std::function<bool()> on_close;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    QWidget* create(const app::ControlSpec& spec, QWidget* parent);
    QWidget* container_of(const app::ControlSpec& spec);
    QTabWidget* create_tab(toolkit::TabControl& tab, QWidget* parent);
    void add_progress_bar(const std::string& frame);
    void name_inputs();
    // Runs a user action on the model; a dialogue with the tracker shows the progress bars
    // while it runs (it waits in nested event loops, inside this call).
    void act(bool dialogue, const std::function<void()>& action);

    app::MainWindow& window_;
    TwipScale scale_;
    std::map<std::string, QWidget*> widgets_;
    std::map<std::string, std::vector<QRadioButton*>> option_buttons_;
    std::vector<QWidget*> pages_;
    std::vector<QProgressBar*> progress_bars_;
    int busy_depth_ = 0;
};

}  // namespace ornix::gui
