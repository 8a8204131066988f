/*
 * Checks the accessible names of the window's widgets by walking the control catalogue. Text
 * boxes, combo boxes and sliders must have a name, a list of chosen controls must have an exact
 * one, and a name may be shared only within an option group.
 */
#include <QLabel>

#include <map>
#include <string>
#include <utility>

#include "gui_fixture.h"

namespace ornix::hosts::test {
namespace {

using app::ControlSpec;
using base::Kind;

TEST_F(GuiTest, InputsAndButtonsAreNamedAsTheFormCaptionsThem) {
    for (const ControlSpec& spec : app::catalogue()) {
        if (spec.kind != Kind::text_box && spec.kind != Kind::combo_box &&
            spec.kind != Kind::slider)
            continue;
        SCOPED_TRACE(spec.name);
        EXPECT_FALSE(widget_of(view, spec)->accessibleName().isEmpty());
    }
    const std::pair<const char*, const char*> names[] = {
        {"callsign", "Callsign (Main)"},
        {"transmit_mode", "Trans Mode"},
        {"rx_volume", "Rx"},
        {"virtual_gps_report", "Virtual GPS"},
        {"backlight", "Backlight"},
        {"turn_time", "Turn time"},
        {"read_button", "Read Config"},
        {"server", "Server:"},
        {"apn", "APN"},
    };
    for (const auto& [name, caption] : names) EXPECT_EQ(widget(name)->accessibleName(), caption);
    // Names an assistive reader can tell apart: a caption used twice takes its frame's.
    std::map<QString, std::string> seen;
    for (const ControlSpec& spec : app::catalogue()) {
        QWidget* w = widget_of(view, spec);
        // Labels are left out, so a label may carry the same name as another control.
        if (w->accessibleName().isEmpty() || spec.kind == Kind::label) continue;
        // The first holder of a name stays in the map. For a repeat, fresh is false and it->second
        // names that first holder for the message.
        auto [it, fresh] = seen.emplace(w->accessibleName(), spec.name);
        // An option group has a catalogue entry per button, and those may share a name.
        EXPECT_TRUE(fresh || spec.kind == Kind::option_group)
            << spec.name << " and " << it->second << ": " << w->accessibleName().toStdString();
    }
    EXPECT_EQ(widget("passcode")->accessibleName(), "Pass (GPRS CONFIG)");
    // A caption's access key goes to the input it names.
    EXPECT_EQ(widget<QLabel>("callsign_label")->buddy(), widget("callsign"));
}

}  // namespace
}  // namespace ornix::hosts::test
