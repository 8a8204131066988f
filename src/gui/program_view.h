#pragma once

namespace ornix::app {
class Program;
}

namespace ornix::gui {

class WindowView;

// Ties the view to the program behind it: the port list is brought up to date when it opens
// and when devices come or go, and the title marks an editor that holds edits.
void attach(WindowView& view, app::Program& program);

}  // namespace ornix::gui
