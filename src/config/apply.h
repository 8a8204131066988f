#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ornix::app {
class MainWindow;
}

// Applying one record line to the editor: the fields are written exactly as a user edit
// would write them, so their reactions bring the dependent fields into line.
namespace ornix::config {

// A step of a record could not be carried out: a position it reads is missing, or a field
// refused the value (toolkit::ControlError derives from the same base).
class RecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The record key named by the line's first two characters (00 to 31, 11 excepted), or -1.
int line_key(std::u16string_view line);

enum class FailurePolicy {
    stop_at_first,      // the steps before the failing one stay applied; the error propagates
    skip_and_continue,  // the failing step is skipped and the next step runs
};

// Applies the window's line buffer as one record (keys 00 to 31; a line that matches no key
// changes nothing). With skip_and_continue, returns false when a step was skipped; with
// stop_at_first, throws at the first failing step.
bool peizhi(app::MainWindow& w, FailurePolicy policy);

// The receive side's application of a line as it grows: keys 00 to 29 only, failing steps
// skipped, ConfigReceived raised by records 00 and 02, and the line read no further than its
// 255th character.
void apply_received_line(app::MainWindow& w);

}  // namespace ornix::config
