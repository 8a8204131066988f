#pragma once

namespace ornix::app {
class Program;
}

namespace ornix::programming {

// Read Config (Command1, which also stops a running read) and Write Config (Command2):
// connects the buttons to their dialogues. Both run inside their click handlers and report
// every outcome on the status line.
void install(app::Program& p);

}  // namespace ornix::programming
