#pragma once

namespace ornix::app {
class MainWindow;
class Program;
}  // namespace ornix::app

// The GPRS SETUP page: what selecting either page of tabs does on the serial link, "Read"
// (gprs_read_button) and "Save and Write" (gprs_write_button). The module's replies fill the page
// through the receive side while these sequences wait.
namespace ornix::app {

// Connects the page changes of tabs and the page's two buttons to their sequences.
void install_gprs_page(app::Program& p);

// Empties the page's fields (the PORT box too) and unticks the APN box, whose fields end
// disabled, so that what a read shows comes from the module alone.
void reset_gprs_page(app::MainWindow& w);

}  // namespace ornix::app
