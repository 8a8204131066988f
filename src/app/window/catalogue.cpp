/*
 * Holds the window's controls as one compile-time table and answers questions about it at run
 * time. Small builder functions turn each table line into a ControlSpec, and those for text boxes,
 * combo boxes and sliders take their limit, list or range from the domain's row of the same name,
 * so such facts stay in one place. Two static assertions then compare the table with the domain's
 * field list and check the names used as captions. The lookup functions at the end rely on those
 * checks: they dereference field lookups without testing them. Lookups by key and by field each
 * build an index on their first call and reuse it afterwards.
 */
#include "app/window/catalogue.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "domain/records/field_rows.h"

namespace ornix::app {

namespace {

using base::Kind;
using base::Place;

// The row of a field named in the table; a name that is no field stops the build.
constexpr const domain::FieldRow& row_of(const char* name) {
    // The lookup is by the control's name, such as "callsign", not by its designer key, such as
    // "Text1". A control renamed in the catalogue therefore has to be renamed in the domain's
    // field list as well.
    const auto field = domain::field_named(name);
    // kCatalogue is constexpr, so its builders run during compilation. Reaching a throw there
    // means the table is no constant expression, and a misspelt name becomes a build error instead
    // of an exception at start-up.
    if (!field) throw std::logic_error("no such field");
    return domain::field_row(*field);
}

// The container is given by its designer key, not its name: "callsign_label" sits in "Frame10",
// whose name is "main_frame". The same holds for the builders below. The name is not looked up
// here, since a label needs nothing from the domain's rows; a wrong one is caught by the assertion
// after the table.
constexpr ControlSpec label(const char* designer, const char* name, const char* in,
                            const char16_t* caption, Place p) {
    return {.kind = Kind::label,
            .designer = designer,
            .name = name,
            .container = in,
            .caption = caption,
            .place = p};
}
// For a text box the caption field carries the text it starts with, not a title. Whatever has to
// name the box to the user must come from a description, a listing name or another control, which
// is why the entries add those to the result.
constexpr ControlSpec text(const char* designer, const char* name, const char* in, Place p,
                           const char16_t* initial = u"") {
    // The length limit comes from the domain's row, while tips such as "up to 40 characters" are
    // plain literals in the table. Changing a limit in the row leaves the tip as it was, so both
    // have to be edited together.
    return {.kind = Kind::text_box,
            .designer = designer,
            .name = name,
            .container = in,
            .caption = initial,
            .place = p,
            .limit = static_cast<int>(row_of(name).limit)};
}
// The initial text comes before the place here, the other way round from text(), where it is last
// and optional.
constexpr ControlSpec multiline_text(const char* designer, const char* name, const char* in,
                                     const char16_t* initial, Place p) {
    // Going through text() keeps the name check and the row's limit for multi-line boxes too; only
    // the multiline flag is added afterwards.
    ControlSpec s = text(designer, name, in, p, initial);
    s.multiline = true;
    return s;
}
// A combo box gets no caption of its own, so an entry needs something else to name it: "path1"
// points to its label, while "path1_hops", which has no label, is given a description.
constexpr ControlSpec combo(const char* designer, const char* name, const char* in, Place p) {
    // The choices and the list_only flag are read from the domain's row, so a choice is added
    // there and not in the table.
    return {.kind = Kind::combo_box,
            .designer = designer,
            .name = name,
            .container = in,
            .place = p,
            .list = row_of(name).list,
            .list_only = row_of(name).list_only};
}
// The caption is both the text beside the box and, unless an entry overrides it, the name that
// listed_caption gives for the field.
constexpr ControlSpec check(const char* designer, const char* name, const char* in,
                            const char16_t* caption, Place p) {
    return {.kind = Kind::check_box,
            .designer = designer,
            .name = name,
            .container = in,
            .caption = caption,
            .place = p};
}
// Each button of an option group is an entry of its own, sharing designer key and name with the
// others and told apart by its index: "tx_power" has index 0 for "1W" and 1 for "0.5W". Lookups by
// key or field return the first entry, so the group's tip, label or listing name belongs on the
// button with index 0.
constexpr ControlSpec option(const char* designer, const char* name, int index, const char* in,
                             const char16_t* caption, Place p) {
    return {.kind = Kind::option_group,
            .designer = designer,
            .name = name,
            .container = in,
            .caption = caption,
            .place = p,
            .index = index};
}
// A slider has no caption, so its entries point to a label and add a listing name.
constexpr ControlSpec slider(const char* designer, const char* name, const char* in, Place p) {
    // The ends of the scale come from the row's range. Hints such as "Squelch 0-8" repeat numbers
    // as literal text and do not follow a change of the range.
    return {.kind = Kind::slider,
            .designer = designer,
            .name = name,
            .container = in,
            .place = p,
            .min = row_of(name).range.min,
            .max = row_of(name).range.max};
}
constexpr ControlSpec button(const char* designer, const char* name, const char* in,
                             const char16_t* caption, Place p) {
    return {.kind = Kind::button,
            .designer = designer,
            .name = name,
            .container = in,
            .caption = caption,
            .place = p};
}
// A frame's designer key is what its contents give as their container, so changing the key means
// changing it in each entry inside the frame. A frame can also name an input: "decode_output"
// takes "decode_output_frame" as its label. Entries placed directly in the tab control, frames or
// not, add on_page to say which page they are on.
constexpr ControlSpec frame(const char* designer, const char* name, const char* in,
                            const char16_t* caption, Place p) {
    return {.kind = Kind::frame,
            .designer = designer,
            .name = name,
            .container = in,
            .caption = caption,
            .place = p};
}

// Help texts that serve a field and its caption label alike.
constexpr const char16_t* kTelemetryEveryHelp =
    u"(01-99) Once every time Tx. For example 10  :if tx 10 time  then transmit telemetry ";
constexpr const char16_t* kTimeSlotHelp =
    u"00-60    For example, if you set timeslot 12, it will transmit at 12 seconds transmit of "
    u"every minute";

// Containers come before what they hold. The help texts shown on the status line are the
// form's own; the others are tooltips only.
constexpr std::array kCatalogue = {
    ControlSpec{.kind = Kind::tab,
                .designer = "SSTab1",
                .name = "tabs",
                .container = "",
                .place = {0, 0, 7455, 8655}},
    multiline_text("TxtDisp", "monitor", "", u"Text16", {7800, 360, 3015, 8175})
        .described(u"Monitor"),
    check("Check7", "high_altitude", "", u"HIght ALT", {7800, 8520, 1575, 255})
        .disabled()
        .tip(u"High altitude mode: on or off"),

    // Page "RF RADIO"
    frame("Frame15", "rf_page", "SSTab1", u"", {0, 360, 7455, 8295}).on_page(0),
    frame("Frame10", "main_frame", "Frame15", u"Main", {120, 240, 3735, 2055}),
    frame("Frame3", "decode_output_frame", "Frame15", u"Decode Output", {3960, 240, 1335, 900}),
    frame("Frame6", "map_offset_frame", "Frame15", u"CHINA Only", {3960, 1155, 1335, 1140}),
    frame("Frame1", "tx_setup_frame", "Frame15", u"TX setup", {5400, 240, 1935, 2040}),
    frame("Frame13", "text_frame", "Frame15", u"Text", {120, 2280, 4935, 1000}),
    frame("Frame9", "digipeater_frame", "Frame15", u"Digipeater", {5160, 2280, 2175, 795}),
    frame("Frame2", "frequency_frame", "Frame15", u"FREQ Tx/RX CTCSS", {5160, 3120, 2175, 1455}),
    frame("Frame5", "transmit_frame", "Frame15", u"Trans", {120, 3315, 4935, 1215}),
    frame("Frame14", "smart_beaconing_frame", "Frame15", u"Smart beaconing",
          {120, 4560, 4095, 1095}),
    frame("Frame18", "backlight_frame", "Frame15", u"Backlight", {4320, 4560, 1215, 1095}),
    frame("Frame7", "volume_frame", "Frame15", u"Volume", {5640, 4560, 1695, 1095}),
    frame("Frame4", "config_frame", "Frame15", u"Config", {120, 5760, 7215, 1215}),
    frame("Frame11", "display_frame", "Frame15", u"DISPLAY", {120, 6960, 7215, 855}),
    frame("Frame12", "title_frame", "Frame15", u"", {120, 7920, 6375, 260}),
    button("Command3", "exit_button", "Frame15", u"Exit", {6600, 7920, 735, 300}),
    // The hop boxes of Path1 and Path2 sit on the page, over the "Main" frame's rows.
    combo("Combo9", "path1_hops", "Frame15", {1800, 885, 615, 300})
        .described(u"Path1 hops")
        .listed(u"Path1 SSID")
        .tip(u"Hops of the first path element, 0-9"),
    combo("Combo11", "path2_hops", "Frame15", {1800, 1200, 615, 300})
        .described(u"Path2 hops")
        .listed(u"Path2 SSID")
        .tip(u"Hops of the second path element, 0-9"),

    // "Main"
    label("Label4", "callsign_label", "Frame10", u"Callsign", {120, 280, 735, 255}),
    text("Text1", "callsign", "Frame10", {840, 250, 795, 300})
        .labelled("callsign_label")
        .tip(u"The station's callsign: up to 6 letters and digits, in upper case"),
    label("Label9", "ssid_dash", "Frame10", u"-", {1800, 285, 135, 135}),
    combo("Combo5", "ssid", "Frame10", {1920, 255, 615, 300})
        .labelled("ssid_label")
        .tip(u"The SSID after the callsign, 0-15"),
    label("Label8", "ssid_label", "Frame10", u"SSID", {2600, 300, 375, 255}),
    label("Label5", "path1_label", "Frame10", u"Path1", {120, 675, 495, 255}),
    combo("Combo1", "path1", "Frame10", {600, 645, 975, 300})
        .labelled("path1_label")
        .tip(u"First element of the digipeater path, at most 6 characters; Non for no path"),
    label("Label33", "path1_dash", "Frame10", u"-", {1560, 720, 135, 135}),
    label("Label32", "path2_label", "Frame10", u"Path2", {120, 1000, 495, 255}),
    combo("Combo10", "path2", "Frame10", {600, 960, 975, 300})
        .labelled("path2_label")
        .tip(u"Second element of the digipeater path, after Path1; Non for none"),
    label("Label34", "path2_dash", "Frame10", u"-", {1560, 1050, 135, 135}),
    label("Label36", "path3_label", "Frame10", u"Path3", {120, 1320, 495, 255}),
    combo("Combo12", "path3", "Frame10", {600, 1280, 975, 300})
        .labelled("path3_label")
        .tip(u"Third element of the digipeater path, after Path2; Non for none"),
    label("Label35", "path3_dash", "Frame10", u"-", {1560, 1320, 135, 135}),
    combo("Combo13", "path3_hops", "Frame10", {1680, 1280, 615, 300})
        .described(u"Path3 hops")
        .listed(u"Path3 SSID")
        .tip(u"Hops of the third path element, 0-9"),
    label("Label7", "symbol_label", "Frame10", u"Overlay", {2520, 675, 735, 255}),
    text("Text4", "symbol", "Frame10", {3240, 650, 255, 300})
        .labelled("symbol_label")
        .tip(u"The APRS symbol code, one character (> is a car)"),
    label("Label6", "symbol_table_label", "Frame10", u"Symbol", {2520, 1005, 615, 255}),
    combo("Combo7", "symbol_table", "Frame10", {3120, 960, 495, 300})
        .labelled("symbol_table_label")
        .tip(u"The APRS symbol table: / primary, \\ alternate"),
    check("Check1", "mic_e", "Frame10", u"MIC-E", {2520, 1320, 855, 255})
        .tip(u"Send positions in the compact MIC-E form, with the message beside it"),
    label("Label10", "ptt_delay_label", "Frame10", u"PTT Delay ms", {120, 1700, 855, 255}),
    combo("Combo2", "ptt_delay", "Frame10", {960, 1640, 975, 300})
        .labelled("ptt_delay_label")
        .tip(u"Time from keying the transmitter to sending: 60 to 1000 ms"),
    combo("Combo14", "mic_e_message", "Frame10", {2520, 1600, 1095, 300})
        .described(u"MIC-E message")
        .tip(u"The MIC-E status message sent with each position"),

    // "Decode Output"
    option("Option2", "decode_output", 0, "Frame3", u"KISS Out", {120, 200, 1095, 255})
        .labelled("decode_output_frame")
        .tip(u"What the serial port gives of received packets: KISS frames, waypoints or text"),
    option("Option2", "decode_output", 1, "Frame3", u"Waypoint", {120, 400, 1095, 255}),
    option("Option2", "decode_output", 2, "Frame3", u"UI Out", {120, 600, 975, 255}),

    // "CHINA Only"
    check("Check4", "map_offset", "Frame6", u"Map Offset", {120, 200, 1199, 255})
        .tip(u"Shift positions by the offsets below, for maps of China"),
    label("Label15", "longitude_offset_label", "Frame6", u"Lon", {120, 540, 495, 255}),
    combo("Combo6", "longitude_offset", "Frame6", {480, 480, 735, 300})
        .labelled("longitude_offset_label")
        .tip(u"Longitude shift of the map offset, -45 to 45"),
    label("Label16", "latitude_offset_label", "Frame6", u"Lat", {120, 840, 615, 255}),
    combo("Combo4", "latitude_offset", "Frame6", {480, 780, 735, 300})
        .labelled("latitude_offset_label")
        .tip(u"Latitude shift of the map offset, -45 to 45"),

    // "TX setup"
    option("Option1", "tx_power", 0, "Frame1", u"1W", {120, 180, 735, 255})
        .disabled()
        .listed(u"TX power")
        .tip(u"Transmit power, 1 W or 0.5 W, as the tracker reports it"),
    option("Option1", "tx_power", 1, "Frame1", u"0.5W", {840, 180, 735, 255}).disabled(),
    check("Check5", "auto_power_off", "Frame1", u"Auto Power off", {120, 360, 1575, 255})
        .disabled()
        .hint(u"manual  mode  Auto save power--QX will power off  when last  trans over 90 minute"),
    check("Check8", "busy_wait", "Frame1", u"Busy Wait free", {120, 600, 1575, 255})
        .tip(u"Wait until the channel is free before transmitting"),
    combo("Combo18", "distance_unit", "Frame1", {120, 840, 735, 300})
        .labelled("distance_unit_label")
        .tip(u"Unit of distances on the display: km, mi or \u516C\u91CC"),
    label("Label44", "distance_unit_label", "Frame1", u"km/mi", {960, 915, 945, 255}),
    check("Check9", "serial_ui_out", "Frame1", u"Tx serial UI out", {120, 1120, 1790, 255})
        .tip(u"Also give each transmitted packet as text on the serial port"),
    check("Check15", "blue_led", "Frame1", u"Blue LED ", {120, 1320, 1065, 255})
        .listed(u"Blue LED")
        .hint(u"Blue LED 0:if GPS positioning then blue LED off, 1:if GPS positioning then blue "
              u"LED on"),
    check("Check3", "beep", "Frame1", u"Beep", {120, 1560, 700, 255})
        .tip(u"Beep when a packet is sent"),
    check("Check10", "voltage", "Frame1", u"Volt", {840, 1560, 680, 255})
        .tip(u"Send the battery voltage with the beacons"),
    check("Check11", "temperature", "Frame1", u"Temp", {120, 1750, 705, 255})
        .tip(u"Send the temperature with the beacons"),
    check("Check12", "tf_x", "Frame1", u"TF/X", {840, 1750, 680, 255})
        .disabled()
        .tip(u"The TF/X switch, as the tracker reports it"),

    // "Text"
    label("Label11", "comment_label", "Frame13", u"Comment Text", {60, 280, 1215, 375}),
    text("Text7", "comment", "Frame13", {1160, 240, 3700, 300})
        .labelled("comment_label")
        .tip(u"Comment sent after the position, up to 40 characters"),
    label("Label22", "status_text_label", "Frame13", u"Status Text", {60, 630, 1095, 255}),
    text("Text6", "status_text", "Frame13", {1160, 600, 3700, 300})
        .labelled("status_text_label")
        .tip(u"Status text sent between the beacons, up to 40 characters"),

    // "Digipeater"
    check("Check2", "digipeater", "Frame9", u"Digi Enable", {120, 180, 1335, 255})
        .tip(u"Repeat packets whose path asks for the alias below"),
    label("Label3", "digi_alias_label", "Frame9", u"ALIAS", {120, 480, 735, 195}),
    combo("Combo8", "digi_alias", "Frame9", {600, 400, 1575, 300})
        .labelled("digi_alias_label")
        .tip(u"The path aliases the digipeater answers to"),

    // "FREQ Tx/RX CTCSS"
    label("Label2", "frequency_label", "Frame2", u"Tx/Rx", {120, 350, 495, 255}).disabled(),
    text("Text3", "frequency", "Frame2", {600, 320, 975, 300})
        .disabled()
        .labelled("frequency_label")
        .hint(u"TX/RX Freq  :XXX.XXXX  Example :144.6400(136.0000-174.0000MHz)  step:6.25KHz or "
              u"5KHz"),
    label("Label1", "mhz_label", "Frame2", u"MHz", {1680, 350, 375, 255}).disabled(),
    label("Label21", "ctcss_label", "Frame2", u"CTCSS", {120, 700, 495, 240}),
    text("Text5", "ctcss", "Frame2", {600, 650, 495, 300}).labelled("ctcss_label"),
    check("Check16", "dcd", "Frame2", u"DCD", {1320, 680, 795, 255})
        .hint(u"Software DCD: 0:  Blue led  display squelch  1: Blue led  display  Software DCD "),
    label("Label37", "squelch_label", "Frame2", u"Sque", {120, 1080, 375, 255}).disabled(),
    slider("Slider3", "squelch", "Frame2", {720, 1080, 1335, 255})
        .labelled("squelch_label")
        .listed(u"Squelch")
        .hint(u"Squelch 0-8 (0 = Disabled, default 1)"),

    // "Trans"
    label("Label14", "transmit_mode_label", "Frame5", u"Trans Mode", {120, 250, 1095, 255}),
    combo("Combo3", "transmit_mode", "Frame5", {1080, 200, 1455, 300})
        .labelled("transmit_mode_label")
        .tip(u"When to send: by hand, every Delay Time, by smart beaconing, or combined"),
    check("Check13", "telemetry", "Frame5", u"Telemetry", {2640, 220, 1290, 255})
        .hint(u"Telemetry  0:Disable  1:Enble"),
    label("Label38", "telemetry_every_label", "Frame5", u"Every", {3960, 270, 495, 255})
        .hint(kTelemetryEveryHelp),
    text("Text16", "telemetry_every", "Frame5", {4440, 200, 375, 270})
        .labelled("telemetry_every_label")
        .listed(u"Telemetry every")
        .hint(kTelemetryEveryHelp),
    label("Label13", "delay_time_label", "Frame5", u"Delay Time(s)", {120, 575, 1215, 255}),
    text("Text10", "delay_time", "Frame5", {1320, 520, 495, 270})
        .labelled("delay_time_label")
        .tip(u"Seconds between automatic beacons, 0-9999"),
    check("Check14", "time_slot", "Frame5", u"Enable slot", {2040, 540, 1380, 255})
        .hint(u"Timeslotting  0:Disable  1:Enble"),
    label("Label39", "time_slot_second_label", "Frame5", u"Timeslot/m", {3480, 570, 975, 255})
        .hint(kTimeSlotHelp),
    // The dashes stand until a read, a file or the defaults give a second.
    text("Text17", "time_slot_second", "Frame5", {4440, 520, 375, 270}, u"--")
        .labelled("time_slot_second_label")
        .hint(kTimeSlotHelp),
    check("Check6", "virtual_gps", "Frame5", u"Virtual GPS", {120, 860, 1335, 255})
        .tip(u"Send the fixed position beside it in place of the GPS position"),
    text("Text2", "virtual_gps_report", "Frame5", {1560, 840, 2775, 300})
        .labelled("virtual_gps")
        .listed(u"Virtual GPS report")
        .tip(u"The fixed position report, up to 27 characters, as !DDMM.mmN/DDDMM.mmE and symbol"),

    // "Smart beaconing"
    label("Label12", "low_speed_label", "Frame14", u"Low speed", {120, 240, 495, 375}),
    text("Text8", "low_speed", "Frame14", {600, 240, 375, 300})
        .labelled("low_speed_label")
        .hint(u"Low speed : 1-999 km/h  default 10"),
    label("Label24", "slow_rate_label", "Frame14", u"Slow rate", {1080, 200, 495, 375}),
    text("Text9", "slow_rate", "Frame14", {1560, 240, 495, 300})
        .labelled("slow_rate_label")
        .hint(u"Slow rate: 1-9999 s  default 300"),
    label("Label27", "turn_angle_label", "Frame14", u"Turn angle", {3120, 200, 495, 375}),
    text("Text14", "turn_angle", "Frame14", {3600, 240, 375, 270})
        .labelled("turn_angle_label")
        .hint(u"Turn angle : 1-999   default 28"),
    label("Label23", "high_speed_label", "Frame14", u"Hight speed", {60, 650, 495, 375}),
    text("Text11", "high_speed", "Frame14", {600, 720, 375, 300})
        .labelled("high_speed_label")
        .hint(u"Hight speed : 1-999 km/h  default 60"),
    label("Label25", "fast_rate_label", "Frame14", u"Fast rate", {1080, 650, 495, 375}),
    text("Text12", "fast_rate", "Frame14", {1560, 720, 375, 300})
        .labelled("fast_rate_label")
        .hint(u"Fast rate : 1-999 s  default 60"),
    label("Label26", "turn_slope_label", "Frame14", u"Turn slope", {2160, 630, 495, 375}),
    text("Text13", "turn_slope", "Frame14", {2640, 720, 375, 270})
        .labelled("turn_slope_label")
        .hint(u"Turn slope : 1-999   default 240"),
    label("Label28", "turn_time_label", "Frame14", u"Turn time", {3120, 630, 495, 375}),
    text("Text15", "turn_time", "Frame14", {3600, 720, 375, 270})
        .labelled("turn_time_label")
        .hint(u"Turn time : 1-999 s  default 5"),

    // "Backlight"
    combo("Combo16", "backlight", "Frame18", {120, 240, 615, 300})
        .labelled("backlight_frame")
        .tip(u"Display backlight: always ON, or the seconds it stays on"),
    label("Label49", "backlight_seconds_label", "Frame18", u"Sec", {840, 285, 350, 255}),

    // "Volume"
    label("Label30", "tx_volume_label", "Frame7", u"Tx", {50, 280, 255, 255}),
    slider("Slider2", "tx_volume", "Frame7", {240, 240, 1335, 255})
        .labelled("tx_volume_label")
        .listed(u"Tx volume")
        .hint(u"Tx Volume 1-6   (Default 6)"),
    label("Label31", "rx_volume_label", "Frame7", u"Rx", {50, 720, 255, 255}).disabled(),
    slider("Slider1", "rx_volume", "Frame7", {240, 720, 1335, 255})
        .labelled("rx_volume_label")
        .listed(u"Rx volume")
        .hint(u"Rx Volume 1-9   (Default 8)"),

    // "Config"
    combo("CmbCommPort", "com_port", "Frame4", {120, 240, 1335, 300}).described(u"Port"),
    button("Command1", "read_button", "Frame4", u"Read Config", {1560, 240, 1215, 375}),
    button("Command2", "write_button", "Frame4", u"Write Config", {1560, 720, 1215, 375})
        .disabled(),
    button("Command0", "load_default_button", "Frame4", u"Load Default", {120, 720, 1335, 375}),
    button("Command4", "load_file_button", "Frame4", u"Load file", {2880, 240, 1215, 375}),
    button("Command5", "save_file_button", "Frame4", u"Save to file", {2880, 720, 1215, 375}),
    frame("Frame8", "version_frame", "Frame4", u"VER", {4320, 200, 2775, 855}),
    label("Label29", "config_version_label", "Frame8", u"Config Ver 20160328",
          {600, 240, 1815, 255}),
    label("Label17", "tracker_version", "Frame8", u"ORNIX Ver",
          {600, 480, 1935, 255}),  // tracker version

    // "DISPLAY": the hint and status line
    label("Label19", "status_line", "Frame11", u"", {60, 240, 7125, 555}),
    label("Label20", "title_label", "Frame12", u" ORNIX APRS Tracker", {1155, 0, 1710, 180}),

    // Page "GPRS SETUP"
    frame("Frame16", "gprs_page", "SSTab1", u"GPRS CONFIG", {0, 360, 7455, 8295}).on_page(1),
    combo("Combo17", "gprs_ssid", "SSTab1", {2400, 1300, 615, 300})
        .on_page(1)
        .labelled("gprs_ssid_label")
        .listed(u"GPRS SSID")
        .tip(u"The SSID of the APRS-IS login, 0-15, or empty for none"),
    label("Label51", "gprs_callsign_label", "Frame16", u"Callsign", {960, 720, 1335, 255}),
    text("Text27", "gprs_callsign", "Frame16", {960, 960, 975, 270})
        .labelled("gprs_callsign_label")
        .listed(u"GPRS callsign")
        .tip(u"The callsign the module logs in to APRS-IS with, up to 9 characters"),
    label("Label42", "gprs_ssid_dash", "Frame16", u"-", {2160, 960, 255, 255}),
    label("Label43", "gprs_ssid_label", "Frame16", u"SSID", {2520, 720, 360, 180}),
    label("Label41", "passcode_label", "Frame16", u"Pass", {4320, 720, 495, 255}),
    text("Text25", "passcode", "Frame16", {4200, 960, 615, 270})
        .labelled("passcode_label")
        .listed(u"GPRS passcode")
        .tip(u"The APRS-IS passcode of the login callsign, up to 5 digits"),
    label("Label46", "server_label", "Frame16", u"Server:", {960, 1320, 975, 255}),
    combo("Combo15", "server", "Frame16", {960, 1560, 2535, 300})
        .labelled("server_label")
        .listed(u"GPRS server")
        .tip(u"The APRS-IS server the module connects to"),
    label("Label40", "server_port_label", "Frame16", u"PORT", {4080, 1560, 495, 255}),
    // The server port as the module reports it.
    text("Text20", "server_port", "Frame16", {4560, 1560, 735, 270}, u"14580")
        .disabled()
        .labelled("server_port_label"),
    frame("Frame19", "apn_frame", "Frame16", u"APN SETUP", {960, 2040, 6015, 1575}),
    check("Check17", "apn_enabled", "Frame19", u"APN", {240, 240, 1095, 375}),
    text("Text18", "apn", "Frame19", {1080, 240, 3975, 375}).labelled("apn_enabled"),
    label("Label45", "apn_user_label", "Frame19", u"User", {1080, 960, 495, 375}),
    text("Text19", "apn_user", "Frame19", {1560, 840, 1335, 375}).labelled("apn_user_label"),
    label("Label47", "apn_password_label", "Frame19", u"Pass", {3240, 900, 495, 375}),
    ControlSpec{.kind = Kind::text_box,
                .designer = "Text21",
                .name = "apn_password",
                .container = "Frame19",
                .place = {3720, 840, 1335, 375},
                .secret = true,
                .named_by = "apn_password_label"},
    button("Command8", "gprs_load_file_button", "Frame16", u"Load file", {1680, 3840, 1215, 375}),
    button("Command6", "gprs_read_button", "Frame16", u"Read", {3240, 3840, 1815, 375}),
    button("Command7", "gprs_write_button", "Frame16", u"Save and Write", {5280, 3840, 1575, 375}),
    frame("Frame17", "gprs_display_frame", "Frame16", u"Display", {360, 4560, 6735, 3495}),
    multiline_text("Text24", "gprs_monitor", "Frame17", u"", {120, 240, 6495, 3135})
        .labelled("gprs_display_frame"),
};

// The named fields and the catalogue hold the same controls, each once, with the same kinds.
struct Field {
    // This Field is a local pair of kind and name used for the comparison below; it is not
    // domain::Field, the value the lookup functions take and use as an array index.
    Kind kind;
    std::string_view name;
};
// The field list is expanded a second time here, keeping just the kind and the name turned into a
// string; further arguments of an entry are swallowed by the macro's variable part. New columns at
// the end of the list therefore need no change here, but kind and name must stay the first two.
constexpr Field kFields[] = {
#define ORNIX_FIELD_ENTRY(kind, field, ...) {Kind::kind, #field},
    ORNIX_FIELDS(ORNIX_FIELD_ENTRY)
#undef ORNIX_FIELD_ENTRY
};

// Compares both ways, because either direction alone would miss a gap: the first loop finds
// entries without a field, the second finds fields without an entry. Every pair is compared, which
// costs nothing at run time since the function is evaluated in a static assertion.
constexpr bool fields_match_catalogue() {
    for (const ControlSpec& spec : kCatalogue) {
        // Counts the fields that carry this entry's name; the entries themselves may share one.
        // The three "decode_output" buttons each find the single field of that name, so each
        // counts 1 and passes.
        int found = 0;
        for (const Field& field : kFields) {
            if (field.name != spec.name) continue;
            // A name that matches with another kind fails at once, for instance a field declared
            // as combo_box whose entry was made with text().
            if (field.kind != spec.kind) return false;
            // The loop goes on after a match instead of stopping, so that a name declared twice in
            // the field list gives 2 and is refused below.
            ++found;
        }
        // 0 means the catalogue has a control the field list lacks, 2 or more that the list
        // repeats a name. Both stop the build.
        if (found != 1) return false;
    }
    // The other direction: a field whose control was removed from the catalogue, or never added,
    // is caught here. Without this, control_of could meet a field whose slot was never filled.
    for (const Field& field : kFields) {
        bool found = false;
        for (const ControlSpec& spec : kCatalogue) found = found || field.name == spec.name;
        if (!found) return false;
    }
    return true;
}
// Adding, renaming or removing a control therefore takes two edits, one in the table above and one
// in the field list, before the program builds again.
static_assert(fields_match_catalogue(),
              "domain/records/fields.h and the catalogue name different controls");

// What names an input is a control of the window.
constexpr bool names_are_controls() {
    // Entries without named_by are passed over, as naming by another control is optional. The name
    // is looked up as a field, so a designer key such as "Label4" written in its place is refused
    // unless a field happens to bear that name.
    for (const ControlSpec& spec : kCatalogue) {
        if (spec.named_by && !domain::field_named(spec.named_by)) return false;
    }
    return true;
}
// listed_caption dereferences the lookup of named_by without a test; this assertion is what lets
// it do so.
static_assert(names_are_controls(), "a control is named by one the catalogue does not hold");

// Prefers the description because the caption is not a usable name for each kind: the "monitor"
// box has "Text16" as its caption, which is its starting text, and is described as "Monitor". The
// view points at literals of the table, so it stays valid after the call.
std::u16string_view caption_of(const ControlSpec& spec) {
    return spec.description ? spec.description : spec.caption;
}

}  // namespace

// The span refers to the static table and copies nothing, so it and pointers to its entries stay
// valid for the whole run. Its order matters to whoever builds controls from it: going from front
// to back, a container has been met before anything that names it.
std::span<const ControlSpec> catalogue() {
    return kCatalogue;
}

// Takes the designer key, as used for containers: "Frame10" finds the entry named "main_frame",
// while "main_frame" itself finds nothing. The result is null for an unknown key, so callers have
// to test it.
const ControlSpec* control_by_key(std::string_view key) {
    // Asked for every control a window builds: an index made once, the first spec of a key
    // winning.
    static const auto index = [] {
        // The keys are views of the literals in the table and the values point at its entries.
        // Both last as long as the program, so the index owns no text and cannot outlive what it
        // refers to.
        std::unordered_map<std::string_view, const ControlSpec*> by_key;
        // emplace leaves an existing key alone. "Option2" occurs three times, with index 0, 1 and
        // 2; the first goes in and the other two are dropped, so the key leads to the "KISS Out"
        // button. Assigning through operator[] would end with "UI Out" instead, which carries
        // neither the group's label nor its tip.
        for (const ControlSpec& spec : kCatalogue) by_key.emplace(spec.designer, &spec);
        return by_key;
    }();
    const auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

// The index is an array with one slot per field, filled once on the first call, so each later call
// is a single array access. It returns a reference and not a pointer: every field is expected to
// have a control, which the comparison of the field list with the table ensures.
const ControlSpec& control_of(domain::Field field) {
    static const auto rows = [] {
        // The empty braces set every slot to null, and the test for a first entry below depends on
        // that.
        std::array<const ControlSpec*, domain::kFieldCount> by_field{};
        for (const ControlSpec& spec : kCatalogue) {
            // Taken by reference, so that the assignment below writes into the array and not into
            // a copy of the pointer. The name lookup is dereferenced untested, as every name in
            // the table has to be a domain field.
            auto& row = by_field[static_cast<std::size_t>(*domain::field_named(spec.name))];
            // Keeps the first entry of a name that occurs more than once. For "tx_power" the "1W"
            // button fills the slot, and the "0.5W" button then finds it taken; the first one is
            // the entry with the listing name and the tip.
            if (!row) row = &spec;
        }
        return by_field;
    }();
    // The field's numeric value is the index, unchecked, so it must be a real field below
    // kFieldCount. A number cast to domain::Field from outside has to be tested before it gets
    // here.
    return *rows[static_cast<std::size_t>(field)];
}

// Builds a new store on each call and returns it by value, so a caller may change its copy freely.
// Fields not set here keep whatever a newly constructed FieldStore gives them.
domain::FieldStore store_at_start() {
    domain::FieldStore store;
    for (const ControlSpec& spec : kCatalogue) {
        // Only a text box's caption is a starting value; on a button, label or check box it is
        // printed text and must not reach the store. The first character is read without a null
        // test, so a text box entry needs a caption that is at least an empty string, including
        // one written as a bare ControlSpec.
        if (spec.kind == Kind::text_box && *spec.caption != u'\0') {
            // Three examples from the table: "time_slot_second" starts as "--", "server_port" as
            // "14580" and "monitor" as "Text16".
            store.set_text(*domain::field_named(spec.name), spec.caption);
        }
    }
    return store;
}

// Gives the name under which a field is listed, from the most specific source to the least: its
// own listing name, then the control that names it, then its own description or caption. The order
// matters for text boxes, whose caption is their starting text and would be a misleading name.
std::u16string_view listed_caption(domain::Field field) {
    const ControlSpec& spec = control_of(field);
    // A listing name wins over the label because labels can be ambiguous away from their place in
    // the window: "Tx" says enough beside its slider, but the list needs "Tx volume".
    if (spec.listed_as) return spec.listed_as;
    // Goes one step only: the naming control's description or caption is used, not its own listing
    // name or the control that names it in turn. For "apn_password" this finds
    // "apn_password_label" and gives "Pass". Two controls naming each other therefore cannot cause
    // a loop.
    if (spec.named_by) return caption_of(control_of(*domain::field_named(spec.named_by)));
    // Reached by fields with neither a listing name nor a naming control, such as "mic_e", which
    // gives its caption "MIC-E", or "com_port", which has no caption and gives its description
    // "Port".
    return caption_of(spec);
}

}  // namespace ornix::app
