#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/catalogue.h"
#include "base/toolkit/controls.h"

// What every view of the window presents beyond the catalogue's rows: the order in which a
// reader, and the Tab key, go through the controls; the name that tells a screen reader what
// each input and button is; the access keys; and which buttons hold a dialogue with the
// tracker. The Qt window and the browser page both show the window through these.
namespace ornix::app {

class MainWindow;

// The access key of a button, or of a tab page by index; 0 when it has none. It is shown in the
// caption only: the captions themselves are the program's texts. Page by page no letter is
// taken twice, a letter on both pages does the same thing on both (Alt+S saves a file, never
// writes to the module), and the tab pages' keys clash with none.
char16_t access_key(std::string_view control);
char16_t tab_access_key(std::size_t page);

// The caption a control shows: a label's, a check box's, a frame's or a button's; empty for
// other kinds.
std::u16string caption_of(const base::Control& control);

// The names inputs and buttons are known by: an input by the caption or description its row
// names it by, a button by its own caption. A name the form uses twice ("Pass", "Load file") is
// told apart by the caption of the frame around each, as "Pass (APN SETUP)".
class AccessibleNames {
  public:
    explicit AccessibleNames(const MainWindow& w);
    // The control's name as its captions stand now (a button's caption changes: "Stop");
    // empty for a control that is neither a named input nor a button.
    std::u16string name(const base::Control& control) const;

  private:
    const MainWindow& window_;
    std::map<std::string, const ControlSpec*, std::less<>> inputs_;
    std::map<std::string, std::u16string, std::less<>> suffixes_;
};

// A control took keyboard focus: its help text shows on the hint line, as the pointer over it
// would show it, until the focus leaves it; a result shown meanwhile stays.
void focus_entered(MainWindow& w, const base::Control& control);
void focus_left(MainWindow& w, const base::Control& control);

// Whether a click on the button holds a dialogue with the tracker, for seconds, inside it:
// Read Config, Write Config and the GPRS page's Read and Save and Write.
bool runs_dialogue(std::string_view button);

// The tab page a control lies on, or -1 for one outside the tab control.
int page_of(const ControlSpec& spec);

// Placed on the window itself beyond the designed width: the monitor pane and what lies beside
// it, out of sight until the window is widened to them.
bool beyond_design(const ControlSpec& spec);

// Where a view shows the progress of a dialogue with the tracker: under the status line beside
// the title, and under the GPRS monitor. The place is in the container's coordinates.
struct ProgressPlace {
    const char* container;  // a control's name
    base::Place place;
};
std::span<const ProgressPlace> progress_places();

// The controls in reading order, by the layout key of the container they read in ("" the
// window): rows from the top, left to right within a row, allowing for the design's small
// misalignments (a caption a little above its box). A control placed over a frame of its
// container (the hop boxes over "Main") reads as part of that frame, at its place in it. An
// option group is one entry, at its first button.
struct ReadingEntry {
    const ControlSpec* spec;
    base::Place place;  // in the container it reads in
};
using ReadingOrder = std::map<std::string, std::vector<ReadingEntry>, std::less<>>;
const ReadingOrder& reading_order();

// The whole form in reading order, each container's contents right after it: the tab order.
std::vector<const ControlSpec*> reading_sequence();

}  // namespace ornix::app
