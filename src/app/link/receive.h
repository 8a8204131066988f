#pragma once

#include <string_view>

namespace ornix::app {

class MainWindow;
struct LinkSession;

// The receive side: each byte is echoed to the GPRS monitor while that page is shown, extends
// the line buffer or ends the line, and then the line so far is dispatched: record lines fill
// the editor, "SE" and "OK" lines raise the reply flags, GPRS replies fill the GPRS page.
void receive_bytes(LinkSession& link, MainWindow& w, std::string_view bytes);

}  // namespace ornix::app
