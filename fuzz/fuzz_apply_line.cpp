// Record application on any line, under both failure policies. Where no step fails, both
// policies must leave the window exactly alike; a failed step must show in both (a value the
// field does not take, passed over, shows only in the skipping policy's result).
#include <cstddef>
#include <cstdint>

#include "app/window/main_window.h"
#include "base/toolkit/controls.h"
#include "domain/records/layout.h"
#include "support.h"

namespace {

// Both start from the factory settings, as after Load Default.
ornix::fuzz::ReusedWindow g_stopping;
ornix::fuzz::ReusedWindow g_skipping;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ornix;
    const auto line = fuzz::as_line(fuzz::as_bytes(data, size));

    app::MainWindow& stopping = g_stopping.fresh();
    bool stopped = false;
    try {
        domain::apply_line(stopping, line, domain::FailurePolicy::stop_at_first);
    } catch (const domain::RecordError&) {
        stopped = true;
    } catch (const base::ControlError&) {
        stopped = true;
    }

    app::MainWindow& skipping = g_skipping.fresh();
    const bool clean = domain::apply_line(skipping, line, domain::FailurePolicy::skip_and_continue);

    if (clean && stopped) fuzz::fail("the two policies disagree on whether a step failed");
    if (!stopped && !fuzz::same_state(stopping, skipping)) {
        fuzz::fail("a line with no failing step left the two policies' windows different");
    }
    return 0;
}
