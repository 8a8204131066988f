#include "hosts/gui/accessible_names.h"

#include <QLabel>

#include <vector>

#include "hosts/gui/model_widgets.h"

namespace ornix::hosts {

namespace {

struct InputCaption {
    const char* input;
    const char* captioned_by;
    const char16_t* description = nullptr;
};

constexpr InputCaption kInputCaptions[] = {
    {"callsign", "callsign_label"},
    {"ssid", "ssid_label"},
    {"path1", "path1_label"},
    {"path2", "path2_label"},
    {"path3", "path3_label"},
    {"symbol", "symbol_label"},
    {"symbol_table", "symbol_table_label"},
    {"ptt_delay", "ptt_delay_label"},
    {"longitude_offset", "longitude_offset_label"},
    {"latitude_offset", "latitude_offset_label"},
    {"distance_unit", "distance_unit_label"},
    {"comment", "comment_label"},
    {"status_text", "status_text_label"},
    {"digi_alias", "digi_alias_label"},
    {"frequency", "frequency_label"},
    {"ctcss", "ctcss_label"},
    {"squelch", "squelch_label"},
    {"transmit_mode", "transmit_mode_label"},
    {"telemetry_every", "telemetry_every_label"},
    {"delay_time", "delay_time_label"},
    {"time_slot_second", "time_slot_second_label"},
    {"virtual_gps_report", "virtual_gps"},
    {"low_speed", "low_speed_label"},
    {"slow_rate", "slow_rate_label"},
    {"turn_angle", "turn_angle_label"},
    {"high_speed", "high_speed_label"},
    {"fast_rate", "fast_rate_label"},
    {"turn_slope", "turn_slope_label"},
    {"turn_time", "turn_time_label"},
    {"backlight", "backlight_frame"},
    {"tx_volume", "tx_volume_label"},
    {"rx_volume", "rx_volume_label"},
    {"gprs_callsign", "gprs_callsign_label"},
    {"gprs_ssid", "gprs_ssid_label"},
    {"passcode", "passcode_label"},
    {"server", "server_label"},
    {"server_port", "server_port_label"},
    {"apn", "apn_enabled"},
    {"apn_user", "apn_user_label"},
    {"apn_password", "apn_password_label"},
    {"gprs_monitor", "gprs_display_frame"},
    {"path1_hops", nullptr, u"Path1 hops"},
    {"path2_hops", nullptr, u"Path2 hops"},
    {"path3_hops", nullptr, u"Path3 hops"},
    {"mic_e_message", nullptr, u"MIC-E message"},
    {"com_port", nullptr, u"Port"},
    {"monitor", nullptr, u"Monitor"},
};

std::u16string caption_of(const base::Control& control) {
    if (auto* label = dynamic_cast<const base::Label*>(&control)) return label->caption();
    if (auto* check = dynamic_cast<const base::CheckBox*>(&control)) return check->caption();
    if (auto* frame = dynamic_cast<const base::Frame*>(&control)) return frame->caption;
    if (auto* button = dynamic_cast<const base::Button*>(&control)) return button->caption();
    return {};
}

}  // namespace

void AccessibleNames::apply(const FormWidgets& widgets) {
    // Inputs by their captions, buttons by their own.
    std::map<QString, std::vector<std::string>> by_name;
    for (const InputCaption& entry : kInputCaptions) {
        QWidget* input = widgets.find(entry.input);
        if (!input) continue;
        const QString name = entry.captioned_by
                                 ? qstr(caption_of(*window_.find(entry.captioned_by)))
                                 : qstr(entry.description);
        input->setAccessibleName(name);
        by_name[name].push_back(entry.input);
        if (!entry.captioned_by) continue;
        if (auto* caption = qobject_cast<QLabel*>(widgets.find(entry.captioned_by))) {
            caption->setBuddy(input);
        }
    }
    for (const base::Control* control : window_.controls()) {
        if (control->kind() == base::Kind::button)
            by_name[qstr(caption_of(*control))].push_back(control->name());
    }
    for (const auto& [name, controls] : by_name) {
        if (controls.size() < 2) continue;
        for (const std::string& control : controls) {
            const base::Control* frame = window_.find(window_.find(control)->container);
            while (frame && caption_of(*frame).empty()) frame = window_.find(frame->container);
            if (!frame) continue;
            suffix_[control] = QStringLiteral(" (") + qstr(caption_of(*frame)) + ')';
            if (QWidget* w = widgets.find(control)) w->setAccessibleName(name + suffix_[control]);
        }
    }
    for (const base::Control* control : window_.controls()) {
        if (control->help.empty()) continue;
        if (QWidget* w = widgets.find(control->name())) w->setToolTip(qstr(control->help));
    }
}

QString AccessibleNames::of_button(const base::Button& button) const {
    const auto suffix = suffix_.find(button.name());
    return qstr(button.caption()) + (suffix == suffix_.end() ? QString() : suffix->second);
}

}  // namespace ornix::hosts
