#include "app/window/window_reactions.h"

#include "app/window/main_window.h"

namespace ornix::app {

namespace {

// The help text is also the control's own, so a view can offer it as a tooltip and on
// keyboard focus. It gives way to the last result once the pointer has left: a field crossed
// on the way to a button must not take a result away.
void hint(MainWindow& w, base::Control& control, const char16_t* text) {
    control.help = text;
    control.on_pointer_move.connect([&w, text] { w.show_passing(text); });
    control.on_pointer_leave.connect([&w] { w.withdraw_passing(); });
}

}  // namespace

void install_window_reactions(MainWindow& w) {
    w.monitor.on_change.connect([&w] { w.monitor.set_caret(w.monitor.text().size()); });
    // The GPRS monitor starts over once it grows past 2000 characters.
    w.gprs_monitor.on_change.connect([&w] {
        w.gprs_monitor.set_caret(w.gprs_monitor.text().size());
        if (w.gprs_monitor.text().size() > 2000) w.gprs_monitor.set_text(u"");
    });

    hint(w, w.low_speed, u"Low speed : 1-999 km/h  default 10");
    hint(w, w.slow_rate, u"Slow rate: 1-9999 s  default 300");
    hint(w, w.high_speed, u"Hight speed : 1-999 km/h  default 60");
    hint(w, w.fast_rate, u"Fast rate : 1-999 s  default 60");
    hint(w, w.turn_slope, u"Turn slope : 1-999   default 240");
    hint(w, w.turn_angle, u"Turn angle : 1-999   default 28");
    hint(w, w.turn_time, u"Turn time : 1-999 s  default 5");
    for (base::Control* c : {static_cast<base::Control*>(&w.telemetry_every),
                             static_cast<base::Control*>(&w.telemetry_every_label)}) {
        hint(w, *c,
             u"(01-99) Once every time Tx. For example 10  :if tx 10 time  then transmit "
             u"telemetry ");
    }
    for (base::Control* c : {static_cast<base::Control*>(&w.time_slot_second),
                             static_cast<base::Control*>(&w.time_slot_second_label)}) {
        hint(w, *c,
             u"00-60    For example, if you set timeslot 12, it will transmit at 12 seconds "
             u"transmit of every minute");
    }
    hint(w, w.frequency,
         u"TX/RX Freq  :XXX.XXXX  Example :144.6400(136.0000-174.0000MHz)  step:6.25KHz or 5KHz");
    hint(w, w.telemetry, u"Telemetry  0:Disable  1:Enble");
    hint(w, w.time_slot, u"Timeslotting  0:Disable  1:Enble");
    hint(w, w.blue_led,
         u"Blue LED 0:if GPS positioning then blue LED off, 1:if GPS positioning then blue LED "
         u"on");
    hint(w, w.dcd,
         u"Software DCD: 0:  Blue led  display squelch  1: Blue led  display  Software DCD ");
    hint(w, w.auto_power_off,
         u"manual  mode  Auto save power--QX will power off  when last  trans over 90 minute");
    hint(w, w.rx_volume, u"Rx Volume 1-9   (Default 8)");
    hint(w, w.tx_volume, u"Tx Volume 1-6   (Default 6)");
    hint(w, w.squelch, u"Squelch 0-8 (0 = Disabled, default 1)");

    // The title's hover look stays once applied: nothing restores it.
    w.title_label.on_pointer_move.connect([&w] {
        w.title_label.set_fore_colour(0x0000FF);
        w.title_label.set_underline(true);
    });
}

}  // namespace ornix::app
