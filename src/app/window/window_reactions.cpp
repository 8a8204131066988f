#include "app/window/window_reactions.h"

#include "app/window/catalogue.h"
#include "app/window/main_window.h"

namespace ornix::app {

void install_window_reactions(MainWindow& w) {
    w.monitor.on_change.connect([&w] { w.monitor.set_caret(w.monitor.text().size()); });
    // The GPRS monitor starts over once it grows past 2000 characters.
    w.gprs_monitor.on_change.connect([&w] {
        w.gprs_monitor.set_caret(w.gprs_monitor.text().size());
        if (w.gprs_monitor.text().size() > 2000) w.gprs_monitor.set_text(u"");
    });

    // The form's own help texts also go to the status line; each control keeps its help text
    // (the catalogue's) for a view to offer as a tooltip and on keyboard focus. A help text gives
    // way to the last result once the pointer has left: a field crossed on the way to a button
    // must not take a result away.
    for (const ControlSpec& spec : catalogue()) {
        if (!spec.hint_line) continue;
        const char16_t* text = spec.help;
        base::Control& control = *w.find(spec.name);
        control.on_pointer_move.connect([&w, text] { w.show_passing(text); });
        control.on_pointer_leave.connect([&w] { w.withdraw_passing(); });
    }

    // The title's hover look stays once applied: nothing restores it.
    w.title_label.on_pointer_move.connect([&w] {
        w.title_label.set_fore_colour(0x0000FF);
        w.title_label.set_underline(true);
    });
}

}  // namespace ornix::app
