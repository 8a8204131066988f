#pragma once

namespace ornix::app {
class MainWindow;
class Program;
}  // namespace ornix::app

// The GPRS SETUP page: what selecting either page of SSTab1 does on the serial link, "Read"
// (Command6) and "Save and Write" (Command7). The module's replies fill the page through the
// receive side while these sequences wait.
namespace ornix::gprs {

// Connects the page changes of SSTab1 and the page's two buttons to their sequences.
void install(app::Program& p);

// Empties the page's fields (the PORT box too) and unticks the APN box, whose fields end
// disabled, so that what a read shows comes from the module alone.
void ResetGprsPage(app::MainWindow& w);

}  // namespace ornix::gprs
