#pragma once

#include "app/link/exchange.h"

namespace ornix::app {

class Program;

// The dialogues with the tracker. Each runs as the one exchange on the port, shows its
// progress and result on the status line as it goes, and returns how it ended; the window's
// buttons and the command line call the same functions.

// Read Config: the wake-up preamble, the handshake while the user restarts the tracker, and
// its records into the editor. A read that brings no configuration (failed, stopped, port
// lost) puts the editor back as it was; one that does keeps edits not read, loaded or saved
// in backups/, and a successful read leaves a backup of what the tracker held.
Outcome read_config(Program& p);

// Write Config: the editor's records to the tracker, with their checks and pauses. Refused
// before anything is sent while a record it would send holds no value (app/window/unset_fields.h).
Outcome write_config(Program& p);

// Read Config's button (which also stops a running read) and Write Config's, which reads the
// tracker back afterwards when "Verify after write" is on.
void install_dialogues(Program& p);

}  // namespace ornix::app
