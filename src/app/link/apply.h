#pragma once

#include "domain/records/layout.h"

namespace ornix::app {
class MainWindow;
}

// Applying one record line to the editor: the fields are written exactly as a user edit
// would write them, so their reactions bring the dependent fields into line.
namespace ornix::app {

// Applies the window's line buffer as one record (a line whose key has no row changes
// nothing). With skip_and_continue, returns false when a step was skipped; with
// stop_at_first, throws at the first failing step.
bool apply_line_buffer(app::MainWindow& w, FailurePolicy policy);

// The receive side's application of a line as it grows: the records the tracker reports
// only, failing steps skipped, config_received raised by the records that announce the
// configuration, and the line read no further than its 255th character.
void apply_received_line(app::MainWindow& w);

}  // namespace ornix::app
