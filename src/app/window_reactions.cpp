/*
 * Connects the window's handlers for text changes and pointer moves. The two monitors keep the
 * caret at their end, and most other handlers put a fixed help text on the status line, where it
 * replaces what stood there; no handler here puts that back. The handlers hold the window by
 * reference, so it must outlive their connections.
 */
#include "app/window_reactions.h"

#include "app/main_window.h"

namespace ornix::app {

namespace {

// The help text is also the control's own, so a view can offer it as a tooltip and on
// keyboard focus.
void hint(MainWindow& w, toolkit::Control& control, const char16_t* text) {
    // The handler below keeps the bare pointer, so the text must live as long as the connection;
    // string literals do.
    control.help = text;
    control.on_pointer_move.connect([&w, text] { w.show_status(text); });
}

}  // namespace

void install_window_reactions(MainWindow& w) {
    w.TxtDisp.on_change.connect([&w] { w.TxtDisp.set_caret(w.TxtDisp.text().size()); });
    // The GPRS monitor starts over once it grows past 2000 characters.
    w.Text24.on_change.connect([&w] {
        w.Text24.set_caret(w.Text24.text().size());
        // Exactly 2000 characters stay; at 2001 the whole text goes, the newest part included.
        // Should clearing raise the change again, the nested run finds size 0 and stops.
        if (w.Text24.text().size() > 2000) w.Text24.set_text(u"");
    });

    // The ranges and defaults in these texts are wording only: nothing here checks input against
    // them, so a changed limit needs its text changed too.
    hint(w, w.Text8, u"Low speed : 1-999 km/h  default 10");
    hint(w, w.Text9, u"Slow rate: 1-9999 s  default 300");
    hint(w, w.Text11, u"Hight speed : 1-999 km/h  default 60");
    hint(w, w.Text12, u"Fast rate : 1-999 s  default 60");
    hint(w, w.Text13, u"Turn slope : 1-999   default 240");
    hint(w, w.Text14, u"Turn angle : 1-999   default 28");
    hint(w, w.Text15, u"Turn time : 1-999 s  default 5");
    // A box and its label share one text, so the hint shows over either. The casts give the list a
    // single element type.
    for (toolkit::Control* c :
         {static_cast<toolkit::Control*>(&w.Text16), static_cast<toolkit::Control*>(&w.Label38)}) {
        hint(w, *c,
             u"(01-99) Once every time Tx. For example 10  :if tx 10 time  then transmit "
             u"telemetry ");
    }
    for (toolkit::Control* c :
         {static_cast<toolkit::Control*>(&w.Text17), static_cast<toolkit::Control*>(&w.Label39)}) {
        hint(w, *c,
             u"00-60    For example, if you set timeslot 12, it will transmit at 12 seconds "
             u"transmit of every minute");
    }
    hint(w, w.Text3,
         u"TX/RX Freq  :XXX.XXXX  Example :144.6400(136.0000-174.0000MHz)  step:6.25KHz or 5KHz");
    hint(w, w.Check13, u"Telemetry  0:Disable  1:Enble");
    hint(w, w.Check14, u"Timeslotting  0:Disable  1:Enble");
    hint(w, w.Check15,
         u"Blue LED 0:if GPS positioning then blue LED off, 1:if GPS positioning then blue LED "
         u"on");
    hint(w, w.Check16,
         u"Software DCD: 0:  Blue led  display squelch  1: Blue led  display  Software DCD ");
    hint(w, w.Check5,
         u"manual  mode  Auto save power--QX will power off  when last  trans over 90 minute");
    hint(w, w.Slider1, u"Rx Volume 1-9   (Default 8)");
    hint(w, w.Slider2, u"Tx Volume 1-6   (Default 6)");
    hint(w, w.Slider3, u"Squelch 0-8 (0 = Disabled, default 1)");

    // The title's hover look stays once applied: nothing restores it.
    w.Label20.on_pointer_move.connect([&w] {
        w.Label20.set_fore_colour(0x0000FF);
        w.Label20.set_underline(true);
    });
}

}  // namespace ornix::app
