#pragma once

#include <QWidget>

#include "gui/model_widgets.h"
#include "platform/serial_trace.h"

namespace ornix::gui {

// Offers "Save trace…" in the monitor's context menu: it saves what the trace holds then to a
// file the user chooses, asked for over dialog_parent. The trace must outlive the monitor.
void offer_save_trace(ModelTextView& monitor, const platform::TraceMemory& trace,
                      QWidget& dialog_parent);

}  // namespace ornix::gui
