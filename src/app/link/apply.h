#pragma once

// Applying the line the receive side is assembling to the editor: the fields are written
// exactly as a user edit would write them, so their reactions bring the dependent fields into
// line.
namespace ornix::app {

class MainWindow;
struct LinkSession;

// The receive side's application of a line as it grows: the records the tracker reports
// only, failing steps skipped, config_received raised by the records that announce the
// configuration, and the line read no further than its 255th character.
void apply_received_line(LinkSession& link, MainWindow& w);

}  // namespace ornix::app
