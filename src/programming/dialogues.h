#pragma once

namespace ornix::app {
class Program;
}

namespace ornix::programming {

// Read Config and Write Config: connects the buttons to their dialogues.
void install(app::Program& p);

}  // namespace ornix::programming
