#include "app/window/presentation.h"

#include <algorithm>
#include <iterator>

#include "app/window/main_window.h"

namespace ornix::app {

using base::Kind;

namespace {

struct AccessKey {
    const char* control;
    char16_t letter;
};

constexpr AccessKey kAccessKeys[] = {
    {"read_button", u'R'},           {"write_button", u'W'},     {"load_default_button", u'D'},
    {"load_file_button", u'L'},      {"save_file_button", u'S'}, {"exit_button", u'x'},
    {"gprs_load_file_button", u'L'}, {"gprs_read_button", u'R'}, {"gprs_write_button", u'S'},
};
constexpr char16_t kTabAccessKeys[] = {u'F', u'G'};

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

constexpr ProgressPlace kProgressPlaces[] = {
    {"title_frame", {3000, 20, 3300, 230}},
    {"gprs_page", {360, 8060, 6735, 220}},
};

}  // namespace

std::span<const ProgressPlace> progress_places() {
    return kProgressPlaces;
}

char16_t access_key(std::string_view control) {
    for (const AccessKey& key : kAccessKeys) {
        if (control == key.control) return key.letter;
    }
    return 0;
}

char16_t tab_access_key(std::size_t page) {
    return page < std::size(kTabAccessKeys) ? kTabAccessKeys[page] : 0;
}

std::u16string caption_of(const base::Control& control) {
    if (auto* label = dynamic_cast<const base::Label*>(&control)) return label->caption();
    if (auto* check = dynamic_cast<const base::CheckBox*>(&control)) return check->caption();
    if (auto* frame = dynamic_cast<const base::Frame*>(&control)) return frame->caption;
    if (auto* button = dynamic_cast<const base::Button*>(&control)) return button->caption();
    return {};
}

std::span<const InputCaption> input_captions() {
    return kInputCaptions;
}

AccessibleNames::AccessibleNames(const MainWindow& w) : window_(w) {
    std::map<std::u16string, std::vector<std::string>> by_name;
    for (const InputCaption& entry : kInputCaptions) {
        inputs_.emplace(entry.input, &entry);
        by_name[name(*w.find(entry.input))].push_back(entry.input);
    }
    for (const base::Control* control : w.controls()) {
        if (control->kind() == Kind::button)
            by_name[caption_of(*control)].push_back(control->name());
    }
    for (const auto& [name, controls] : by_name) {
        if (controls.size() < 2) continue;
        for (const std::string& control : controls) {
            const base::Control* frame = w.find(w.find(control)->container);
            while (frame && caption_of(*frame).empty()) frame = w.find(frame->container);
            if (frame) suffixes_[control] = u" (" + caption_of(*frame) + u")";
        }
    }
}

std::u16string AccessibleNames::name(const base::Control& control) const {
    std::u16string name;
    if (auto input = inputs_.find(control.name()); input != inputs_.end()) {
        const InputCaption& entry = *input->second;
        name = entry.captioned_by ? caption_of(*window_.find(entry.captioned_by))
                                  : std::u16string(entry.description);
    } else if (control.kind() == Kind::button) {
        name = caption_of(control);
    } else {
        return {};
    }
    if (auto suffix = suffixes_.find(control.name()); suffix != suffixes_.end()) {
        name += suffix->second;
    }
    return name;
}

void focus_entered(MainWindow& w, const base::Control& control) {
    if (!control.help.empty() && control.enabled()) w.show_status(control.help);
}

bool runs_dialogue(std::string_view button) {
    return button == "read_button" || button == "write_button" || button == "gprs_read_button" ||
           button == "gprs_write_button";
}

int page_of(const ControlSpec& spec) {
    for (const ControlSpec* s = &spec; *s->container != '\0';) {
        const ControlSpec* holder = control_by_key(s->container);
        if (holder->kind == Kind::tab) return s->page;
        s = holder;
    }
    return -1;
}

bool beyond_design(const ControlSpec& spec) {
    return *spec.container == '\0' && spec.place.left >= kDesignWidth;
}

ReadingOrder reading_order() {
    constexpr int kRowSlack = 200;
    std::vector<const ControlSpec*> frames;
    for (const ControlSpec& spec : catalogue()) {
        if (spec.kind == Kind::frame) frames.push_back(&spec);
    }
    ReadingOrder children;
    for (const ControlSpec& spec : catalogue()) {
        if (spec.kind == Kind::option_group && spec.index > 0) continue;
        ReadingEntry entry{&spec, spec.place};
        std::string container = spec.container;
        if (spec.kind != Kind::frame) {
            for (const ControlSpec* frame : frames) {
                const auto& f = frame->place;
                const int x = entry.place.left + entry.place.width / 2;
                const int y = entry.place.top + entry.place.height / 2;
                // A frame that fills a tab page holds only what lies on that page.
                const bool other_page = frame->page >= 0 && frame->page != spec.page;
                if (container != frame->container || other_page || x < f.left ||
                    x >= f.left + f.width || y < f.top || y >= f.top + f.height)
                    continue;
                container = frame->designer;
                entry.place.left -= f.left;
                entry.place.top -= f.top;
            }
        }
        children[container].push_back(entry);
    }
    for (auto& [container, list] : children) {
        std::stable_sort(
            list.begin(), list.end(),
            [](const ReadingEntry& a, const ReadingEntry& b) { return a.place.top < b.place.top; });
        for (auto row = list.begin(); row != list.end();) {
            const int top = row->place.top;
            auto end = std::find_if(row, list.end(), [top](const ReadingEntry& e) {
                return e.place.top - top > kRowSlack;
            });
            std::stable_sort(row, end, [](const ReadingEntry& a, const ReadingEntry& b) {
                return a.place.left < b.place.left;
            });
            row = end;
        }
    }
    return children;
}

}  // namespace ornix::app
