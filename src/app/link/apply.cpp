#include "app/link/apply.h"

#include "app/link/link_session.h"
#include "app/window/main_window.h"
#include "domain/records/layout.h"

namespace ornix::app {

namespace {

constexpr std::size_t kLongestReceivedLine = 255;

}  // namespace

void apply_received_line(LinkSession& link, MainWindow& w) {
    // The line is applied again for every byte that extends it. No record the tracker sends
    // comes near 255 characters (positions beyond that count as missing), so reading no
    // further keeps a runaway line cheap, where copying all of it into a field for each byte
    // would stall the window for seconds on a 100 kB line.
    const auto buffer =
        std::u16string_view(link.line_buffer.text()).substr(0, kLongestReceivedLine);
    const domain::RecordLayout* row = domain::line_layout(buffer);
    if (!row || !row->reported) return;
    if (row->announces_config) link.config_received = 1;
    apply_record(*row, w, buffer, domain::FailurePolicy::skip_and_continue);
}

}  // namespace ornix::app
