#pragma once

#include <QWidget>

#include "base/platform/serial_trace.h"
#include "hosts/gui/model_widgets.h"

namespace ornix::hosts {

// Offers "Save trace…" in the monitor's context menu: it saves what the trace holds then to a
// file the user chooses, asked for over dialog_parent. The trace must outlive the monitor.
void offer_save_trace(ModelTextView& monitor, const base::TraceMemory& trace,
                      QWidget& dialog_parent);

}  // namespace ornix::hosts
