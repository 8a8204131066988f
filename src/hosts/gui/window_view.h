#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "base/platform/serial_trace.h"
#include "hosts/gui/accessible_names.h"
#include "hosts/gui/binding_scheduler.h"
#include "hosts/gui/form_widgets.h"
#include "hosts/gui/twip_scale.h"

class QProgressBar;
class QRadioButton;

namespace ornix::hosts {

// The Qt view of the headless window: one widget per control of the catalogue, at its place,
// mirroring the control and handing what the user does to it: keys through the key hook and
// limit, picks as picks, clicks as clicks, pointer movement as pointer movement. The window
// must outlive the view's use of it.
class WindowView : public QWidget {
  public:
    explicit WindowView(app::MainWindow& window, QWidget* parent = nullptr);
    ~WindowView() override;

    // The widget of a control by its catalogue name; option buttons by group and index. A
    // control not built yet (see build_rest) is built for the asking.
    QWidget* widget(const std::string& name) const;
    QRadioButton* option_button(const std::string& group, std::size_t index) const;
    const TwipScale& scale() const { return scale_; }

    // One bar per page, shown while a dialogue with the tracker runs, counting its steps.
    const std::vector<QProgressBar*>& progress_bars() const { return progress_bars_; }
    bool busy() const { return busy_depth_ > 0; }

    // The monitor pane lies beyond the designed width: widens the window to show it, or
    // returns to the designed size.
    void toggle_monitor();
    QSize designed_size() const;
    QSize full_size() const;
    // The form inside the window: at its designed size, scrolled when the window is smaller.
    QWidget* form() const { return form_; }

    // Offers "Save trace…" in the monitor pane's context menu, saving what trace holds then.
    // The trace must outlive the view.
    void offer_trace(const base::TraceMemory& trace);

    // The window is being closed by its frame: true lets it close now.
    std::function<bool()> on_close;
    // The port list is about to open: the chance to list the ports present now.
    std::function<void()> on_port_list_opening;
    // Whether the editor holds edits not read, loaded or saved; the title marks them. Asked
    // once per turn of the event loop after any control changed.
    std::function<bool()> modified;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The widgets of these controls of the catalogue, in its order.
    void build(const std::vector<const app::ControlSpec*>& specs);
    // The controls not seen at start, on the tab pages not shown and beyond the designed width,
    // are built when the first of them is to be seen, or asked for: a fifth of the form's
    // widgets, two monitors among them, that the first sight of the window does without.
    void build_rest();
    void build_for_asking() const;
    QWidget* container_of(const app::ControlSpec& spec);
    void add_progress_bar(QWidget* container, const base::Place& place);
    // "Save trace…" on the monitor, once both the trace and the monitor are there.
    void add_save_trace();
    void show_progress();
    // The window at the form's size, as far as the screen allows.
    void fit_to(QSize form_size);
    void schedule_title();
    // A page not built yet is built once it is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a user action on the model; a dialogue with the tracker shows the progress bars
    // while it runs (it waits in nested event loops, inside this call).
    void act(bool dialogue, const std::function<void()>& action);

    app::MainWindow& window_;
    TwipScale scale_;
    BindingScheduler* bindings_;
    AccessibleNames names_;
    QWidget* form_ = nullptr;
    FormWidgets widgets_;
    std::vector<QProgressBar*> progress_bars_;
    std::vector<QWidget*> beyond_design_;
    std::vector<const app::ControlSpec*> rest_;
    // The surfaces of the pages whose controls are in rest_.
    std::vector<QObject*> pages_not_built_;
    const base::TraceMemory* trace_ = nullptr;
    int busy_depth_ = 0;
    bool title_pending_ = false;
};

}  // namespace ornix::hosts
