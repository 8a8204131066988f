#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/presentation.h"
#include "hosts/web/web_host.h"

// The page's view of the headless window, as the Qt view is the desktop's: built from the
// catalogue at start (view.js makes the elements from the description this sends), mirroring
// every control, and handing what the user does to the control: keys through its key hook and
// limit, picks as picks, clicks as clicks, pointer movement as pointer movement.
namespace ornix::hosts {

// What the user did on the page; view.js uses the same numbers.
enum class ViewEvent : int {
    click = 100,      // a button or a check box
    option = 101,     // an option button: a, its index
    pick = 102,       // a combo box's item: a, its index
    type = 103,       // characters typed: a..b the selection they replace, the text
    backspace = 104,  // Backspace with no selection: a, the caret
    edit = 105,       // any other edit: a, where; b, how many characters went; the text put there
    slider = 106,     // a, the value
    tab = 107,        // a, the page
    hover = 108,      // the pointer moved over the control
    focus = 109,      // the control took keyboard focus
    leave = 110,      // the pointer left the control
    blur = 111,       // the control lost keyboard focus
};

class WebView {
  public:
    WebView(app::MainWindow& window);
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Sends the page what changed since the last call.
    void flush();
    // Runs one of the events above on its control. Refusals show on the status line.
    void take(const PageEvent& event);
    // Runs an action as a click would: a dialogue with the tracker shows the progress bars
    // while it runs, and a refusal shows on the status line.
    void act(bool dialogue, const std::function<void()>& action);

  private:
    void describe(std::string& out, const std::string& container) const;
    void state(std::string& out, std::size_t index);
    void mark(std::size_t index);

    app::MainWindow& window_;
    app::AccessibleNames names_;
    std::vector<base::Control*> controls_;
    std::vector<bool> dirty_;
    std::vector<std::size_t> dirty_list_;
    // The combo boxes' lists as last sent, by control index.
    std::vector<std::vector<std::u16string>> shown_items_;
    bool progress_dirty_ = true;
    int busy_depth_ = 0;
};

}  // namespace ornix::hosts
