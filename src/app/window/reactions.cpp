#include "app/window/reactions.h"

#include <type_traits>

#include "app/window/main_window.h"
#include "app/window/unset_fields.h"
#include "domain/records/field_rows.h"
#include "domain/records/tables.h"
#include "domain/records/values.h"

namespace ornix::app {

using namespace ornix::domain;

namespace {

using base::CheckBox;
using base::ComboBox;
using base::Control;
using base::TextBox;

// The change rule that strips leading and trailing spaces; setting the trimmed text raises
// the rule once more, which then finds nothing to do.
template <typename Box>
void trim_on_change(Box& box) {
    box.on_change.connect([&box] {
        auto trimmed = trim_spaces(box.text());
        if (trimmed != box.text()) box.set_text(trimmed);
    });
}

// The key filter and the trim of a field's row, and the mark of a value outside its stated
// range. A path box's trim is also the first step of its path rule; the second finds nothing
// left to do.
template <typename Box>
void input_rules(Box& box, Field field) {
    const FieldRow& row = field_row(field);
    if (row.filter != KeyFilter::none) {
        box.key_hook = [&box, filter = row.filter](char16_t ch) {
            // A key typed over a selection from the start replaces what stands in front.
            const bool in_front =
                box.caret() == 0 && (box.selection() > 0 || !box.text().starts_with(u'-'));
            return filter_key(filter, ch, in_front);
        };
    }
    if (row.trim) trim_on_change(box);
    if (!row.range.given()) return;
    // An empty field is not yet a value: a read clears the fields it fills.
    const auto mark = [&box, field] {
        box.set_marked(!box.text().empty() && !within_range(field, box.text()));
    };
    box.on_change.connect(mark);
    if constexpr (std::is_same_v<Box, ComboBox>) box.on_pick.connect(mark);
}

void install_input_rules(MainWindow& w) {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        base::Control& control = w.control(field);
        if (auto* text = dynamic_cast<TextBox*>(&control)) input_rules(*text, field);
        if (auto* combo = dynamic_cast<ComboBox*>(&control)) input_rules(*combo, field);
    }
}

bool ticked(const CheckBox& box) {
    return box.value() == CheckBox::ticked;
}

// A check box that enables its companions while ticked.
void companions(CheckBox& box, std::initializer_list<Control*> controls) {
    std::vector<Control*> list(controls);
    box.on_click.connect([&box, list] {
        for (Control* c : list) c->set_enabled(ticked(box));
    });
}

bool path_set(const ComboBox& path) {
    return domain::path_set(path.text());
}

void trim_path(ComboBox& path) {
    auto trimmed = trim_spaces(path.text());
    if (trimmed != path.text()) path.set_text(trimmed);
}

// The path chain from Path2 on: its hop box and Path3 follow Path2, Path3's hop box follows
// Path3.
void path2_chain(MainWindow& w) {
    w.path2_hops.set_enabled(path_set(w.path2));
    if (path_set(w.path2)) {
        w.path3.set_enabled(true);
    } else {
        w.path3.set_enabled(false);
        w.path3_hops.set_enabled(false);
    }
    w.path3_hops.set_enabled(path_set(w.path3) && w.path3.enabled());
}

void path1_rule(MainWindow& w) {
    trim_path(w.path1);
    if (!path_set(w.path1)) {
        for (Control* c : {static_cast<Control*>(&w.path1_hops), static_cast<Control*>(&w.path2),
                           static_cast<Control*>(&w.path2_hops), static_cast<Control*>(&w.path3),
                           static_cast<Control*>(&w.path3_hops)}) {
            c->set_enabled(false);
        }
        return;
    }
    w.path1_hops.set_enabled(true);
    w.path2.set_enabled(true);
    path2_chain(w);
}

void path2_rule(MainWindow& w) {
    trim_path(w.path2);
    path2_chain(w);
}

void path3_rule(MainWindow& w) {
    trim_path(w.path3);
    w.path3_hops.set_enabled(path_set(w.path3));
}

template <typename Rule>
void on_change_or_pick(ComboBox& box, MainWindow& w, Rule rule) {
    box.on_change.connect([&w, rule] { rule(w); });
    box.on_pick.connect([&w, rule] { rule(w); });
}

// A virtual position replaces the symbol, status, mode, MIC-E and power-off settings.
void virtual_gps_rule(MainWindow& w) {
    bool on = ticked(w.virtual_gps);
    w.virtual_gps_report.set_enabled(on);
    w.symbol.set_enabled(!on);
    w.status_text.set_enabled(!on);
    if (on) w.delay_time.set_enabled(true);
    w.transmit_mode.set_enabled(!on);
    w.mic_e.set_enabled(!on);
    w.auto_power_off.set_enabled(!on);
    w.symbol_table.set_enabled(!on);
    if (!on) w.delay_time.set_enabled(!is_smart_mode(w.transmit_mode.text()));
}

// Picking a smart-beaconing mode trades the fixed delay for the seven smart-beaconing boxes.
void transmit_mode_rule(MainWindow& w) {
    bool smart = is_smart_mode(w.transmit_mode.text());
    w.delay_time.set_enabled(!smart);
    for (TextBox* box : {&w.low_speed, &w.slow_rate, &w.high_speed, &w.fast_rate, &w.turn_slope,
                         &w.turn_angle, &w.turn_time}) {
        box->set_enabled(smart);
    }
}

}  // namespace

void install_reactions(MainWindow& w) {
    install_input_rules(w);

    companions(w.mic_e, {&w.mic_e_message});
    companions(w.digipeater, {&w.digi_alias});
    companions(w.telemetry, {&w.telemetry_every_label, &w.telemetry_every});
    companions(w.time_slot, {&w.time_slot_second_label, &w.time_slot_second});
    companions(w.apn_enabled,
               {&w.apn_user_label, &w.apn_password_label, &w.apn, &w.apn_user, &w.apn_password});
    w.virtual_gps.on_click.connect([&w] { virtual_gps_rule(w); });
    w.transmit_mode.on_pick.connect([&w] { transmit_mode_rule(w); });
    on_change_or_pick(w.path1, w, path1_rule);
    on_change_or_pick(w.path2, w, path2_rule);
    on_change_or_pick(w.path3, w, path3_rule);

    w.load_default_button.on_click.connect([&w] { load_defaults(w); });
}

void load_defaults(MainWindow& w) {
    set_editor_fields(w, &EditorField::factory);
    note_all_set(w);
}

}  // namespace ornix::app
