#pragma once

namespace ornix::app {
class Program;
}

namespace ornix::app {

// Read Config (read_button, which also stops a running read) and Write Config (write_button):
// connects the buttons to their dialogues. Both run inside their click handlers and report
// every outcome on the status line.
void install_dialogues(app::Program& p);

}  // namespace ornix::app
