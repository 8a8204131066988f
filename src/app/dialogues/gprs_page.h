#pragma once

#include "app/link/exchange.h"

// The GPRS SETUP page: what selecting either page of tabs does on the serial link, "Read"
// (gprs_read_button) and "Save and Write" (gprs_write_button). The module's replies fill the page
// through the receive side while these sequences wait; each sequence shows its result in the
// page's monitor and returns how it ended.
namespace ornix::app {

class MainWindow;
class Program;

// Selecting GPRS SETUP: the link switched through to the module, which is queried.
Outcome enter_gprs_page(Program& p);
// Selecting RF RADIO again: the tracker takes its own commands and the port closes.
Outcome leave_gprs_page(Program& p);
// "Read": the module's settings into the page.
Outcome read_gprs_module(Program& p);
// "Save and Write": record 29 to the tracker, then the login, server and APN to the module.
Outcome save_and_write_gprs(Program& p);

// Connects the page changes of tabs and the page's two buttons to their sequences.
void install_gprs_page(Program& p);

// Empties the page's fields (the PORT box too) and unticks the APN box, whose fields end
// disabled, so that what a read shows comes from the module alone.
void reset_gprs_page(MainWindow& w);

}  // namespace ornix::app
