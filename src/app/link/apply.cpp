#include "app/link/apply.h"

#include "app/window/main_window.h"

namespace ornix::app {

namespace {

constexpr std::size_t kLongestReceivedLine = 255;

}  // namespace

bool apply_line_buffer(app::MainWindow& w, FailurePolicy policy) {
    // The steps read a copy: a reaction may not change what the record says.
    const std::u16string buffer = w.line_buffer.text();
    const RecordLayout* row = line_layout(buffer);
    return !row || apply_record(*row, w, buffer, policy);
}

void apply_received_line(app::MainWindow& w) {
    // The line is applied again for every byte that extends it. No record the tracker sends
    // comes near 255 characters (positions beyond that count as missing), so reading no
    // further keeps a runaway line cheap, where copying all of it into a field for each byte
    // would stall the window for seconds on a 100 kB line.
    const auto buffer = std::u16string_view(w.line_buffer.text()).substr(0, kLongestReceivedLine);
    const RecordLayout* row = line_layout(buffer);
    if (!row || !row->reported) return;
    if (row->announces_config) w.config_received = 1;
    apply_record(*row, w, buffer, FailurePolicy::skip_and_continue);
}

}  // namespace ornix::app
