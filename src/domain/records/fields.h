/*
 * Turns one list of the window's controls into everything that names a field. ORNIX_FIELDS hands
 * each entry to the macro passed in as X; here that yields the Field enumerators, their names,
 * their kinds and their count, and field_rows.h expands the same list into a table of rules.
 * Because the expansions share one order, a Field's value is also its index in that table, and
 * inserting or moving an entry shifts them together. field_named goes back from a name to a Field
 * by trying the values below kFieldCount. The functions are constexpr and hold no state.
 */
#pragma once

#include <optional>
#include <string_view>

#include "base/toolkit/controls.h"

// Every control of the window by its field name, with its kind. The window's members are
// declared from this list, and the catalogue checks at build time that it holds the same
// controls with the same kinds.
// A setting's entry goes on with what the domain knows of it, as the members of its FieldRow
// (records/field_rows.h), in their order: the input rules (key filter, trim, length limit, the
// list it offers, whether it takes nothing but the list's items, its numeric range) and the
// value a read resets it to and Load Default sets, where that step may run at any point (the
// steps whose order matters are in defaults/editor_fields.cpp).
#define ORNIX_FIELDS(X)                                                                         \
    X(tab, tabs)                                                                                \
    X(text_box, monitor)                                                                        \
    X(check_box, high_altitude, .reset = clear, .factory = clear)                               \
    X(frame, rf_page)                                                                           \
    X(frame, main_frame)                                                                        \
    X(frame, decode_output_frame)                                                               \
    X(frame, map_offset_frame)                                                                  \
    X(frame, tx_setup_frame)                                                                    \
    X(frame, text_frame)                                                                        \
    X(frame, digipeater_frame)                                                                  \
    X(frame, frequency_frame)                                                                   \
    X(frame, transmit_frame)                                                                    \
    X(frame, smart_beaconing_frame)                                                             \
    X(frame, backlight_frame)                                                                   \
    X(frame, volume_frame)                                                                      \
    X(frame, config_frame)                                                                      \
    X(frame, display_frame)                                                                     \
    X(frame, title_frame)                                                                       \
    X(button, exit_button)                                                                      \
    X(combo_box, path1_hops, .list = List::hops, .range = {0, 9}, .reset = empty,               \
      .factory = text(u"1"))                                                                    \
    X(combo_box, path2_hops, .list = List::hops, .range = {0, 9}, .reset = empty,               \
      .factory = text(u"1"))                                                                    \
    X(label, callsign_label)                                                                    \
    X(text_box, callsign, .filter = upper_case, .trim = true, .limit = 6, .reset = empty,       \
      .factory = text(u"NOCALL"))                                                               \
    X(label, ssid_dash)                                                                         \
    X(combo_box, ssid, .list = List::ssid, .range = {0, 15}, .reset = empty,                    \
      .factory = text(u"9"))                                                                    \
    X(label, ssid_label)                                                                        \
    X(label, path1_label)                                                                       \
    X(combo_box, path1, .filter = upper_case, .trim = true, .list = List::path1)                \
    X(label, path1_dash)                                                                        \
    X(label, path2_label)                                                                       \
    X(combo_box, path2, .filter = upper_case, .trim = true, .list = List::path2)                \
    X(label, path2_dash)                                                                        \
    X(label, path3_label)                                                                       \
    X(combo_box, path3, .filter = upper_case, .trim = true, .list = List::path3)                \
    X(label, path3_dash)                                                                        \
    X(combo_box, path3_hops, .list = List::hops, .range = {0, 9}, .reset = empty,               \
      .factory = text(u"1"))                                                                    \
    X(label, symbol_label)                                                                      \
    X(text_box, symbol, .limit = 1, .reset = empty, .factory = text(u">"))                      \
    X(label, symbol_table_label)                                                                \
    X(combo_box, symbol_table, .list = List::table, .list_only = true, .factory = text(u"/"))   \
    X(check_box, mic_e, .reset = clear, .factory = ticked)                                      \
    X(label, ptt_delay_label)                                                                   \
    X(combo_box, ptt_delay, .list = List::ptt, .list_only = true, .factory = text(u"300ms"))    \
    X(combo_box, mic_e_message, .list = List::mic_e, .list_only = true,                         \
      .factory = text(u"Off Duty"))                                                             \
    X(option_group, decode_output)                                                              \
    X(check_box, map_offset, .reset = clear, .factory = clear)                                  \
    X(label, longitude_offset_label)                                                            \
    X(combo_box, longitude_offset, .list = List::offset, .range = {-45, 45}, .reset = empty,    \
      .factory = text(u"0"))                                                                    \
    X(label, latitude_offset_label)                                                             \
    X(combo_box, latitude_offset, .list = List::offset, .range = {-45, 45}, .reset = empty,     \
      .factory = text(u"0"))                                                                    \
    X(option_group, tx_power)                                                                   \
    X(check_box, auto_power_off, .reset = clear, .factory = clear)                              \
    X(check_box, busy_wait, .reset = clear, .factory = clear)                                   \
    X(combo_box, distance_unit, .list = List::unit, .items_only = true, .reset = empty,         \
      .factory = text(u"km"))                                                                   \
    X(label, distance_unit_label)                                                               \
    X(check_box, serial_ui_out, .reset = clear, .factory = clear)                               \
    X(check_box, blue_led, .reset = clear, .factory = ticked)                                   \
    X(check_box, beep, .reset = clear, .factory = ticked)                                       \
    X(check_box, voltage, .reset = clear, .factory = ticked)                                    \
    X(check_box, temperature, .reset = clear, .factory = ticked)                                \
    X(check_box, tf_x, .reset = clear, .factory = ticked)                                       \
    X(label, comment_label)                                                                     \
    X(text_box, comment, .limit = 40, .reset = empty, .factory = text(u"144.640MHz"))           \
    X(label, status_text_label)                                                                 \
    X(text_box, status_text, .limit = 40, .reset = empty, .factory = text(u"ORNIX"))            \
    X(check_box, digipeater)                                                                    \
    X(label, digi_alias_label)                                                                  \
    X(combo_box, digi_alias, .list = List::alias, .list_only = true, .factory = text(u"WIDE1")) \
    X(label, frequency_label)                                                                   \
    X(text_box, frequency, .trim = true, .limit = 8, .range = {136, 174, 4}, .reset = empty,    \
      .factory = text(u"144.6400"))                                                             \
    X(label, mhz_label)                                                                         \
    X(label, ctcss_label)                                                                       \
    X(text_box, ctcss, .limit = 3)                                                              \
    X(check_box, dcd, .reset = clear, .factory = clear)                                         \
    X(label, squelch_label)                                                                     \
    X(slider, squelch, .range = {0, 8}, .reset = slider(1), .factory = slider(1))               \
    X(label, transmit_mode_label)                                                               \
    X(combo_box, transmit_mode, .list = List::mode, .items_only = true)                         \
    X(check_box, telemetry)                                                                     \
    X(label, telemetry_every_label)                                                             \
    X(text_box, telemetry_every, .filter = digits, .trim = true, .limit = 2, .range = {1, 99},  \
      .reset = empty, .factory = text(u"10"))                                                   \
    X(label, delay_time_label)                                                                  \
    X(text_box, delay_time, .filter = digits, .trim = true, .limit = 4, .range = {0, 9999},     \
      .reset = empty, .factory = text(u"0030"))                                                 \
    X(check_box, time_slot)                                                                     \
    X(label, time_slot_second_label)                                                            \
    X(text_box, time_slot_second, .filter = digits, .trim = true, .limit = 2, .range = {0, 60}, \
      .reset = empty, .factory = text(u"01"))                                                   \
    X(check_box, virtual_gps)                                                                   \
    X(text_box, virtual_gps_report, .limit = 27, .reset = text(kVirtualReport),                 \
      .factory = text(kVirtualReport))                                                          \
    X(label, low_speed_label)                                                                   \
    X(text_box, low_speed, .filter = digits, .trim = true, .limit = 3, .range = {1, 999},       \
      .reset = empty, .factory = text(u"10"))                                                   \
    X(label, slow_rate_label)                                                                   \
    X(text_box, slow_rate, .filter = digits, .trim = true, .limit = 4, .range = {1, 9999},      \
      .reset = empty, .factory = text(u"300"))                                                  \
    X(label, turn_angle_label)                                                                  \
    X(text_box, turn_angle, .filter = digits, .trim = true, .limit = 3, .range = {1, 999},      \
      .reset = empty, .factory = text(u"28"))                                                   \
    X(label, high_speed_label)                                                                  \
    X(text_box, high_speed, .filter = digits, .trim = true, .limit = 3, .range = {1, 999},      \
      .reset = empty, .factory = text(u"60"))                                                   \
    X(label, fast_rate_label)                                                                   \
    X(text_box, fast_rate, .filter = digits, .trim = true, .limit = 3, .range = {1, 999},       \
      .reset = empty, .factory = text(u"10"))                                                   \
    X(label, turn_slope_label)                                                                  \
    X(text_box, turn_slope, .filter = digits, .trim = true, .limit = 3, .range = {1, 999},      \
      .reset = empty, .factory = text(u"240"))                                                  \
    X(label, turn_time_label)                                                                   \
    X(text_box, turn_time, .filter = digits, .trim = true, .limit = 3, .range = {1, 999},       \
      .reset = empty, .factory = text(u"5"))                                                    \
    X(combo_box, backlight, .list = List::backlight, .list_only = true, .factory = text(u"ON")) \
    X(label, backlight_seconds_label)                                                           \
    X(label, tx_volume_label)                                                                   \
    X(slider, tx_volume, .range = {1, 6}, .reset = lowest, .factory = slider(6))                \
    X(label, rx_volume_label)                                                                   \
    X(slider, rx_volume, .range = {1, 9}, .reset = lowest, .factory = slider(8))                \
    X(combo_box, com_port, .list = List::ports)                                                 \
    X(button, read_button)                                                                      \
    X(button, write_button)                                                                     \
    X(button, load_default_button)                                                              \
    X(button, load_file_button)                                                                 \
    X(button, save_file_button)                                                                 \
    X(frame, version_frame)                                                                     \
    X(label, config_version_label)                                                              \
    X(label, tracker_version)                                                                   \
    X(label, status_line)                                                                       \
    X(label, title_label)                                                                       \
    X(frame, gprs_page)                                                                         \
    X(combo_box, gprs_ssid, .list = List::ssid, .range = {0, 15}, .may_be_empty = true)         \
    X(label, gprs_callsign_label)                                                               \
    X(text_box, gprs_callsign, .filter = upper_case, .trim = true, .limit = 9)                  \
    X(label, gprs_ssid_dash)                                                                    \
    X(label, gprs_ssid_label)                                                                   \
    X(label, passcode_label)                                                                    \
    X(text_box, passcode, .filter = signed_digits, .trim = true, .limit = 5)                    \
    X(label, server_label)                                                                      \
    X(combo_box, server, .list = List::servers)                                                 \
    X(label, server_port_label)                                                                 \
    X(text_box, server_port, .trim = true)                                                      \
    X(frame, apn_frame)                                                                         \
    X(check_box, apn_enabled)                                                                   \
    X(text_box, apn)                                                                            \
    X(label, apn_user_label)                                                                    \
    X(text_box, apn_user)                                                                       \
    X(label, apn_password_label)                                                                \
    X(text_box, apn_password)                                                                   \
    X(button, gprs_load_file_button)                                                            \
    X(button, gprs_read_button)                                                                 \
    X(button, gprs_write_button)                                                                \
    X(frame, gprs_display_frame)                                                                \
    X(text_box, gprs_monitor)

namespace ornix::domain {

// A field by its id: the record table and the defaults name fields so.
enum class Field {
// Keeps only the second argument of an entry. The rest lands in the variadic tail and is dropped,
// so words such as upper_case, empty or List::hops need no declaration here; they are looked up
// where field_rows.h puts the tail into a FieldRow. A comma inside braces, as in .range = {0, 9},
// does split macro arguments, but __VA_ARGS__ joins the pieces again there.
#define ORNIX_FIELD_ID(kind, name, ...) name,
    // No enumerator is given a value, so they count up from 0 in list order: tabs is 0, monitor 1,
    // high_altitude 2. field_row casts a Field to an index into kRows on the strength of this, and
    // field_named casts the other way. An explicit value or a gap would make both land on the
    // wrong entry. Two entries with the same name do not compile, since the enumerator would be
    // defined twice.
    ORNIX_FIELDS(ORNIX_FIELD_ID)
#undef ORNIX_FIELD_ID
};

// Gives the name as it is written in the list, "ssid" for Field::ssid. The view points at a string
// literal, so it stays valid for the whole run and needs no copy. The messages of apply_read in
// layout.cpp are built with it, so renaming an entry changes those texts as well as what
// field_named accepts.
constexpr std::string_view field_name(Field field) {
    // There is no default label: the cases come from the same list as the enumerators, so they
    // cover them by construction, and a new entry gets its case without an edit here.
    switch (field) {
// The # makes a string of the argument exactly as spelled, without expanding it as a macro first.
// That holds because the parameter stands directly behind the #; passed on through one more macro,
// a name that is also a macro would be replaced before it became a string.
#define ORNIX_FIELD_NAME(kind, name, ...) \
    case Field::name:                     \
        return #name;
        // Expands to one case per entry; for mic_e it reads: case Field::mic_e: return "mic_e";
        // The kind and the rule members go unused, so a changed limit or default cannot affect a
        // name.
        ORNIX_FIELDS(ORNIX_FIELD_NAME)
#undef ORNIX_FIELD_NAME
    }
    // Reached only by a value from outside the list, such as kFieldCount cast to Field. The empty
    // view then stands for "no name", and returning it here gives the function a result on each
    // path.
    return {};
}

// Tells what type of control a field is, from the first word of its entry: combo_box for path1,
// slider for squelch. Being constexpr, it can serve in a static_assert or choose code at build
// time. The rows in kRows do not repeat the kind, as ORNIX_FIELD_ROW drops it, so a caller holding
// a FieldRow has to come here with the Field.
constexpr base::Kind field_kind(Field field) {
    // The switch takes the place of a second table, which would have to be kept in step with the
    // enum by hand.
    switch (field) {
// The kind word is placed behind base::Kind::, so an entry compiles only when its first word is an
// enumerator of base::Kind. A mistyped kind therefore stops the build here instead of surfacing at
// run time.
#define ORNIX_FIELD_KIND(kind, name, ...) \
    case Field::name:                     \
        return base::Kind::kind;
        // Many cases return the same kind, as fields share them; the case labels still differ
        // because the field names do.
        ORNIX_FIELDS(ORNIX_FIELD_KIND)
#undef ORNIX_FIELD_KIND
    }
    // Not reached for a listed field. A value from outside the list comes back as a label, so the
    // kind alone does not tell it from a real label; field_name does, since its result is empty
    // for such a value.
    return base::Kind::label;
}

// Ignores its arguments: an entry adds 1 whatever its kind. Frames, labels and buttons are counted
// too, not just the settings that carry rules.
#define ORNIX_FIELD_COUNT(kind, name, ...) +1
// The list becomes 0 +1 +1 +1 and so on, a sum worked out while compiling; three entries would
// give 3. The leading 0 gives it a value even for an empty list. With enumerators counting from 0,
// the last one is kFieldCount - 1, and kRows has just as many elements, being built from the same
// entries. Nothing needs adjusting by hand when an entry comes or goes.
inline constexpr std::size_t kFieldCount = 0 ORNIX_FIELDS(ORNIX_FIELD_COUNT);
#undef ORNIX_FIELD_COUNT

// The field of a name, or nullopt.
constexpr std::optional<Field> field_named(std::string_view name) {
    // Walks the fields in list order by casting the index, which works because the enumerators run
    // from 0 to kFieldCount - 1 without gaps. The bound also keeps field_name from reaching its
    // empty result, so an empty name matches no field.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        // Whole strings are compared, case included: "path1" finds Field::path1, while "Path1" and
        // "path" find nothing, although several names begin with "path". Names are unique, so the
        // first match is the only one. The search is linear, and its cost grows with the list.
        if (field_name(static_cast<Field>(i)) == name) return static_cast<Field>(i);
    }
    // An unknown name is an ordinary outcome. The empty optional keeps it apart from Field::tabs,
    // whose value is 0, so callers have to test the result itself and not the number in it;
    // dereferencing it untested is undefined behaviour.
    return std::nullopt;
}

}  // namespace ornix::domain
