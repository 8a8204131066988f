#pragma once

namespace ornix::app {

class MainWindow;

// The window's own reactions: the monitors keep their newest text in view, and the hint line
// shows the form's help text of the field under the pointer until the pointer leaves it.
void install_window_reactions(MainWindow& w);

}  // namespace ornix::app
