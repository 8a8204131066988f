#pragma once

#include "hosts/gui/form_widgets.h"

namespace ornix::hosts {

// Tab visits the widgets made so far in reading order, each option button of a group in turn.
void order_tab_stops(const FormWidgets& widgets);

}  // namespace ornix::hosts
