#pragma once

#include <string_view>

#include "app/link/apply.h"
#include "app/link/link_session.h"
#include "app/link/receive.h"
#include "app/window/main_window.h"

namespace ornix::test {

// A window with the link session its receive side fills, for tests that feed bytes or lines
// without a program around them.
struct ReceivingWindow : app::MainWindow {
    app::LinkSession link;

    void receive(std::string_view bytes) { app::receive_bytes(link, *this, bytes); }
    // The line as the receive side has assembled it so far, applied.
    void apply_received(std::u16string line) {
        link.line_buffer = std::move(line);
        app::apply_received_line(link, *this);
    }
};

}  // namespace ornix::test
