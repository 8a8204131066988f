#pragma once

#include <vector>

#include "app/window/catalogue.h"
#include "hosts/gui/form_widgets.h"

namespace ornix::hosts {

// The catalogue in the order a reader takes the form in, an option group once: inside each
// container rows from the top, left to right within a row, and a frame's contents where the
// frame stands.
std::vector<const app::ControlSpec*> reading_order();

// Tab visits the widgets made so far in reading order, each option button of a group in turn.
void order_tab_stops(const FormWidgets& widgets);

}  // namespace ornix::hosts
