#pragma once

namespace ornix::app {
class Program;
}

namespace ornix::hosts {

class WindowView;

// Ties the view to the program behind it: the port list is brought up to date when it opens,
// and the title marks an editor that holds edits.
void attach(WindowView& view, app::Program& program);

// Lists the ports present now, and again whenever devices come or go. The window's first
// sight needs neither, so it runs once the window has been drawn.
void watch_ports(WindowView& view, app::Program& program);

}  // namespace ornix::hosts
