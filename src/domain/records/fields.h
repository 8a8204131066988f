#pragma once

#include <string_view>

#include "base/toolkit/controls.h"

// Every control of the window by its field name, with its kind. The window's members are
// declared from this list, and the catalogue checks at build time that it holds the same
// controls with the same kinds.
#define ORNIX_FIELDS(X)               \
    X(tab, tabs)                      \
    X(text_box, monitor)              \
    X(check_box, high_altitude)       \
    X(frame, rf_page)                 \
    X(frame, main_frame)              \
    X(frame, decode_output_frame)     \
    X(frame, map_offset_frame)        \
    X(frame, tx_setup_frame)          \
    X(frame, text_frame)              \
    X(frame, digipeater_frame)        \
    X(frame, frequency_frame)         \
    X(frame, transmit_frame)          \
    X(frame, smart_beaconing_frame)   \
    X(frame, backlight_frame)         \
    X(frame, volume_frame)            \
    X(frame, config_frame)            \
    X(frame, display_frame)           \
    X(frame, title_frame)             \
    X(button, exit_button)            \
    X(combo_box, path1_hops)          \
    X(combo_box, path2_hops)          \
    X(label, callsign_label)          \
    X(text_box, callsign)             \
    X(label, ssid_dash)               \
    X(combo_box, ssid)                \
    X(label, ssid_label)              \
    X(label, path1_label)             \
    X(combo_box, path1)               \
    X(label, path1_dash)              \
    X(label, path2_label)             \
    X(combo_box, path2)               \
    X(label, path2_dash)              \
    X(label, path3_label)             \
    X(combo_box, path3)               \
    X(label, path3_dash)              \
    X(combo_box, path3_hops)          \
    X(label, symbol_label)            \
    X(text_box, symbol)               \
    X(label, symbol_table_label)      \
    X(combo_box, symbol_table)        \
    X(check_box, mic_e)               \
    X(label, ptt_delay_label)         \
    X(combo_box, ptt_delay)           \
    X(combo_box, mic_e_message)       \
    X(option_group, decode_output)    \
    X(check_box, map_offset)          \
    X(label, longitude_offset_label)  \
    X(combo_box, longitude_offset)    \
    X(label, latitude_offset_label)   \
    X(combo_box, latitude_offset)     \
    X(option_group, tx_power)         \
    X(check_box, auto_power_off)      \
    X(check_box, busy_wait)           \
    X(combo_box, distance_unit)       \
    X(label, distance_unit_label)     \
    X(check_box, serial_ui_out)       \
    X(check_box, blue_led)            \
    X(check_box, beep)                \
    X(check_box, voltage)             \
    X(check_box, temperature)         \
    X(check_box, tf_x)                \
    X(label, comment_label)           \
    X(text_box, comment)              \
    X(label, status_text_label)       \
    X(text_box, status_text)          \
    X(check_box, digipeater)          \
    X(label, digi_alias_label)        \
    X(combo_box, digi_alias)          \
    X(label, frequency_label)         \
    X(text_box, frequency)            \
    X(label, mhz_label)               \
    X(label, ctcss_label)             \
    X(text_box, ctcss)                \
    X(check_box, dcd)                 \
    X(label, squelch_label)           \
    X(slider, squelch)                \
    X(label, transmit_mode_label)     \
    X(combo_box, transmit_mode)       \
    X(check_box, telemetry)           \
    X(label, telemetry_every_label)   \
    X(text_box, telemetry_every)      \
    X(label, delay_time_label)        \
    X(text_box, delay_time)           \
    X(check_box, time_slot)           \
    X(label, time_slot_second_label)  \
    X(text_box, time_slot_second)     \
    X(check_box, virtual_gps)         \
    X(text_box, virtual_gps_report)   \
    X(label, low_speed_label)         \
    X(text_box, low_speed)            \
    X(label, slow_rate_label)         \
    X(text_box, slow_rate)            \
    X(label, turn_angle_label)        \
    X(text_box, turn_angle)           \
    X(label, high_speed_label)        \
    X(text_box, high_speed)           \
    X(label, fast_rate_label)         \
    X(text_box, fast_rate)            \
    X(label, turn_slope_label)        \
    X(text_box, turn_slope)           \
    X(label, turn_time_label)         \
    X(text_box, turn_time)            \
    X(combo_box, backlight)           \
    X(label, backlight_seconds_label) \
    X(label, tx_volume_label)         \
    X(slider, tx_volume)              \
    X(label, rx_volume_label)         \
    X(slider, rx_volume)              \
    X(combo_box, com_port)            \
    X(button, read_button)            \
    X(button, write_button)           \
    X(button, load_default_button)    \
    X(button, load_file_button)       \
    X(button, save_file_button)       \
    X(frame, version_frame)           \
    X(label, config_version_label)    \
    X(label, tracker_version)         \
    X(label, status_line)             \
    X(label, title_label)             \
    X(frame, gprs_page)               \
    X(combo_box, gprs_ssid)           \
    X(label, gprs_callsign_label)     \
    X(text_box, gprs_callsign)        \
    X(label, gprs_ssid_dash)          \
    X(label, gprs_ssid_label)         \
    X(label, passcode_label)          \
    X(text_box, passcode)             \
    X(label, server_label)            \
    X(combo_box, server)              \
    X(label, server_port_label)       \
    X(text_box, server_port)          \
    X(frame, apn_frame)               \
    X(check_box, apn_enabled)         \
    X(text_box, apn)                  \
    X(label, apn_user_label)          \
    X(text_box, apn_user)             \
    X(label, apn_password_label)      \
    X(text_box, apn_password)         \
    X(button, gprs_load_file_button)  \
    X(button, gprs_read_button)       \
    X(button, gprs_write_button)      \
    X(frame, gprs_display_frame)      \
    X(text_box, gprs_monitor)

namespace ornix::domain {

// A field by its id: the record table and the defaults name fields so.
enum class Field {
#define ORNIX_FIELD_ID(kind, name) name,
    ORNIX_FIELDS(ORNIX_FIELD_ID)
#undef ORNIX_FIELD_ID
};

constexpr std::string_view field_name(Field field) {
    switch (field) {
#define ORNIX_FIELD_NAME(kind, name) \
    case Field::name:                \
        return #name;
        ORNIX_FIELDS(ORNIX_FIELD_NAME)
#undef ORNIX_FIELD_NAME
    }
    return {};
}

constexpr base::Kind field_kind(Field field) {
    switch (field) {
#define ORNIX_FIELD_KIND(kind, name) \
    case Field::name:                \
        return base::Kind::kind;
        ORNIX_FIELDS(ORNIX_FIELD_KIND)
#undef ORNIX_FIELD_KIND
    }
    return base::Kind::label;
}

}  // namespace ornix::domain
