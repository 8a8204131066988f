#pragma once

#include <cstdint>

#include "app/link/line_buffer.h"
#include "base/platform/serial_trace.h"

namespace ornix::app {

// The link to the tracker: the line the receive side is assembling and what the tracker's
// replies have told so far. The dialogues clear and read it; the window holds only the editor.
struct LinkSession {
    LineBuffer line_buffer;
    // A record that announces the configuration (00 or 02) arrived after DISP.
    std::uint8_t config_received = 0;
    // An "SE" line answered SETUP.
    std::uint8_t setup_acknowledged = 0;
    // An "OK" line answered a write.
    std::uint8_t write_acknowledged = 0;
    // Bit k: a whole record line k ("KK=...", ended by CR or LF) has arrived; a read clears it.
    std::uint64_t records_arrived = 0;
    std::uint8_t connect_attempt = 0;
    std::uint8_t disp_attempt = 0;
    // While a freshly opened port settles, what arrives is left waiting and then discarded.
    bool port_settling = false;
    // Follows every received byte, so the GPRS page's monitor never shows the APN password,
    // even when the page is selected in the middle of a reply.
    base::PasswordMask monitor_mask;

    bool record_arrived(int key) const { return records_arrived & (std::uint64_t{1} << key); }
};

}  // namespace ornix::app
