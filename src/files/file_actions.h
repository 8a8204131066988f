#pragma once

namespace ornix::app {
class Program;
}

namespace ornix::files {

// Save to file and Load file: connects the buttons to their dialogues.
void install(app::Program& p);

}  // namespace ornix::files
