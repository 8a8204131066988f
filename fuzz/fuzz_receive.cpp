// The receive side: any byte stream from the port into a window with the factory settings. The
// first byte's low bit chooses whether the GPRS page is shown (the monitor echo runs then).
#include <cstddef>
#include <cstdint>

#include "app/link/link_session.h"
#include "app/link/receive.h"
#include "app/window/main_window.h"
#include "support.h"

namespace {

ornix::fuzz::ReusedWindow g_window;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ornix;
    if (size == 0) return 0;
    app::MainWindow& w = g_window.fresh();
    if (data[0] & 1) w.tabs.set_current_page(1);
    const auto bytes = fuzz::as_bytes(data + 1, size - 1);
    app::LinkSession link;
    app::receive_bytes(link, w, bytes);

    for (int flag : {link.config_received, link.setup_acknowledged, link.write_acknowledged}) {
        if (flag != 0 && flag != 1) fuzz::fail("a reply flag outside 0 and 1");
    }
    // The buffer holds at most what arrived since the last line end.
    const auto line_end = bytes.find_last_of("\r\n");
    const auto since = line_end == bytes.npos ? bytes.size() : bytes.size() - line_end - 1;
    if (link.line_buffer.size() > since) fuzz::fail("the line buffer holds more than arrived");
    return 0;
}
