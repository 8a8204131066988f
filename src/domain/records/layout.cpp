/*
 * Translates between the settings fields and numbered text records, in both directions. One table,
 * kLayouts, says for each record key which fields it holds, where their characters stand and which
 * codecs write and read them. encode_record finds the row and lets a record codec or encode_fields
 * gather the text, with an empty vector for a record left out. apply_line finds the row by the
 * line's first two digits and runs its apply steps under a Steps policy. check_before_write
 * belongs before a write, since the codecs turn some unusable texts into nothing without a
 * message.
 */
#include "domain/records/layout.h"

#include <algorithm>
#include <array>

#include "base/platform/text.h"
#include "domain/records/tables.h"
#include "domain/records/values.h"

namespace ornix::domain {

namespace {

using Encoded = std::optional<std::u16string>;

// Ends the tracker's ordinary lines; the short "nothing here" forms of records 15 and 25 to 27 end
// in LF alone.
const std::u16string kCrLf = u"\r\n";

// Positions count from 1 and include the key, as in Line::code, so the first value character of a
// record is position 4.
std::string missing_position(std::size_t n) {
    return "position " + std::to_string(n) + " is missing";
}

std::u16string key_text(int key) {
    // Key 1 gives "01=". The two digits and the "=" take positions 1 to 3, which is why the slots
    // below start at 4.
    return pad_left(decimal(key), 2, u'0') + u"=";
}

// "0" for a clear box, "1" for any other value.
std::u16string flag_text(int check) {
    // A greyed box therefore counts as "1" here; the codecs that treat grey differently test for
    // it before they call this.
    return check == kBoxClear ? u"0" : u"1";
}

// One character, or an empty string when coded_char has none for the value. From base 48 the value
// 9 is "9"; from base 80 the value 0 is "P".
std::u16string coded(int base, int value) {
    auto ch = coded_char(base, value);
    return ch ? std::u16string(1, *ch) : std::u16string();
}

// The character for a number typed into a box; nothing when the text is not a number (a write
// checks this first).
std::u16string coded_text(int base, std::u16string_view text) {
    auto n = parse_int(text);
    // The empty string is not the same as nullopt: encode_fields carries on with an empty piece
    // and drops the whole record for nullopt.
    return n ? coded(base, *n) : std::u16string();
}

// A list item's digit, or nullopt (the record is left out) when the text is not in the list.
Encoded digit(std::optional<char16_t> d) {
    if (!d) return std::nullopt;
    return std::u16string(1, *d);
}

bool is_digit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// "0" clears, "1" ticks; any other character (or none) ticks when else_ticks, else leaves the
// box alone.
bool apply_flag(FieldIo& io, const FieldSlot& slot, const Line& line, bool else_ticks) {
    // The return value says whether the box was set; apply_fields reports a false to its Steps
    // with pass_over.
    if (line.is(slot.from, u'0')) {
        io.set_check(slot.field, kBoxClear);
    } else if (line.is(slot.from, u'1') || else_ticks) {
        io.set_check(slot.field, kBoxTicked);
    } else {
        return false;
    }
    return true;
}

// A list's item read from the line; none leaves the field as it was.
bool set_item(FieldIo& io, Field field, std::optional<std::u16string> item) {
    if (!item) return false;
    io.set_text(field, std::move(*item));
    return true;
}

std::u16string read_text(const FieldSlot& slot, const Line& line) {
    return std::u16string(slot.in(line));
}

std::u16string read_number(const FieldSlot& slot, const Line& line) {
    return shortest_decimal(slot.in(line));
}

// A slider sent as one digit; a missing or unexpected one sets the fallback.
template <int highest, int fallback>
bool apply_slider_digit(FieldIo& io, const FieldSlot& slot, const Line& line) {
    char16_t c = line.ch(slot.from);
    // Digits from 0 to highest are taken as they are, the rest become the fallback: with highest 6
    // and fallback 6, "4" sets 4 and "8" sets 6. The slider is set either way, so the result is
    // always true.
    io.set_slider(slot.field, c >= u'0' && c <= u'0' + highest ? c - u'0' : fallback);
    return true;
}

Encoded encode_slider(const FieldIo& io, const FieldSlot& slot, Form) {
    // 48 is the code of "0", so a slider at 8 is sent as "8", the digit apply_slider_digit reads.
    return coded(48, io.slider(slot.field));
}

Encoded encode_flag(const FieldIo& io, const FieldSlot& slot, Form) {
    return flag_text(io.check(slot.field));
}

// ---- Field codecs ----

// The text as it stands.
constexpr FieldCodec kText{.encode = [](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
                               return io.text(slot.field);
                           },
                           .read = read_text};

// A text the tracker stores as a C string: sent with its NUL.
constexpr FieldCodec kCString{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form form) -> Encoded {
        // The NUL goes in here, ahead of the CR LF that encode_fields adds, so the tracker finds
        // it directly behind the text.
        return form == Form::tracker ? io.text(slot.field) + u'\0' : io.text(slot.field);
    },
    .read = read_text};

// Padded with spaces to its width.
constexpr FieldCodec kPaddedText{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
        // Padding keeps the next field in its place: in record 01 a callsign "AB1" becomes "AB1"
        // and three spaces, and the SSID still lands on position 10.
        return pad_right(io.text(slot.field), slot.width(), u' ');
    },
    .read = read_text};

// A number padded with zeros to its width, read back without them.
constexpr FieldCodec kNumber{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
        // Fixed widths let numbers stand side by side without separators. In a slot of three
        // characters "60" is sent as "060" and comes back as "60".
        return pad_left(io.text(slot.field), slot.width(), u'0');
    },
    .read = read_number};

// Four digits written; all the rest of the line read back.
constexpr FieldCodec kDelayTime{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
        // The slot of this field ends at 0, meaning the rest of the line, so the width is given
        // here as a number: "30" is sent as "0030".
        return pad_left(io.text(slot.field), 4, u'0');
    },
    .read = read_number};

// Digits padded with zeros to their width, read back as they are.
constexpr FieldCodec kDigits{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
        // Differs from kNumber only in the read: "05" stays "05" in the field.
        return pad_left(io.text(slot.field), slot.width(), u'0');
    },
    .read = read_text};

// A check box; a read leaves it alone unless it finds "0" or "1".
constexpr FieldCodec kFlag{encode_flag, [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                               return apply_flag(io, slot, line, false);
                           }};

// A check box; a read ticks it unless it finds "0".
constexpr FieldCodec kFlagOrTicked{encode_flag,
                                   [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                       return apply_flag(io, slot, line, true);
                                   }};

// A model without the feature greys the box: the tracker then gets no record at all.
constexpr FieldCodec kFeatureFlag{
    [](const FieldIo& io, const FieldSlot& slot, Form form) -> Encoded {
        // nullopt makes encode_fields throw away the line, key included. In a file the greyed box
        // is still written, as "1" by flag_text.
        if (form == Form::tracker && io.check(slot.field) == kBoxGreyed) return std::nullopt;
        return flag_text(io.check(slot.field));
    },
    kFlag.apply};

// A model without the feature greys the box: the tracker then gets nothing for it.
constexpr FieldCodec kFeatureFlagPart{
    [](const FieldIo& io, const FieldSlot& slot, Form form) -> Encoded {
        // An empty piece skips just this field's write in kWritePerField; nullopt would take the
        // alias of record 12 down with it.
        if (form == Form::tracker && io.check(slot.field) == kBoxGreyed) return u"";
        return flag_text(io.check(slot.field));
    },
    kFlag.apply};

// A number coded as one character from a base: the SSID from "0", the offsets from "P".
template <int base>
constexpr FieldCodec kCodedNumber{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
        // The read subtracts the base again, through Line::code, which throws for a missing
        // position. reads_code makes apply_read test for that beforehand.
        return coded_text(base, io.text(slot.field));
    },
    .reads_code = true,
    .read = [](const FieldSlot& slot,
               const Line& line) { return decimal(line.code(slot.from) - base); }};

// A list item as one digit; an unknown item leaves the record out, an unknown digit the box.
template <auto to_digit, auto to_text>
constexpr FieldCodec kListDigit{[](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
                                    return digit(to_digit(io.text(slot.field)));
                                },
                                [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                    return set_item(io, slot.field, to_text(line.ch(slot.from)));
                                }};

constexpr FieldCodec kPttDelay = kListDigit<ptt_digit, ptt_text>;
constexpr FieldCodec kMicEMessage = kListDigit<mic_e_digit, mic_e_text>;

// Picking a smart-beaconing mode on the tracker's word greys the fixed delay.
constexpr FieldCodec kTransmitMode{kListDigit<mode_digit, mode_text>.encode,
                                   [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                       auto mode = mode_text(line.ch(slot.from));
                                       // An unknown digit leaves both the mode and the delay box
                                       // as they were.
                                       if (!mode) return false;
                                       io.set_text(slot.field, *mode);
                                       io.set_enabled(Field::delay_time, !is_smart_mode(*mode));
                                       return true;
                                   }};

// Only read: the tracker reports a path preset, nothing writes it.
constexpr FieldCodec kPathPreset{nullptr, [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                     return set_item(io, slot.field,
                                                     path_preset_text(line.ch(slot.from)));
                                 }};

// The tracker's version, shown as a caption.
constexpr FieldCodec kCaption{nullptr, [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                  io.set_caption(slot.field, std::u16string(slot.in(line)));
                                  return true;
                              }};

// The alias digit; the tracker gets none for an unknown alias, a file "0".
constexpr FieldCodec kAlias{[](const FieldIo& io, const FieldSlot& slot, Form form) -> Encoded {
                                // The empty piece for the tracker, instead of nullopt, lets the
                                // digipeater switch ahead of it still be sent.
                                if (auto d = alias_digit(io.text(slot.field)))
                                    return std::u16string(1, *d);
                                return form == Form::file ? u"0" : u"";
                            },
                            [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                return set_item(io, slot.field, alias_text(line.ch(slot.from)));
                            }};

// "1" "2" "3" for the selected button; none selected leaves the record out.
constexpr FieldCodec kDecodeOutput{[](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
                                       auto selected = io.selected(slot.field);
                                       if (!selected) return std::nullopt;
                                       // Buttons count from 0 and the record from 1, so button 0
                                       // is sent as "1".
                                       return decimal(static_cast<int>(*selected) + 1);
                                   },
                                   [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                       char16_t c = line.ch(slot.from);
                                       // Tested before a button is touched, so an unexpected
                                       // character keeps the present choice. A "2" gives chosen =
                                       // 1, which selects button 1 and clears buttons 0 and 2.
                                       if (c < u'1' || c > u'3') return false;
                                       std::size_t chosen = static_cast<std::size_t>(c - u'1');
                                       for (std::size_t i = 0; i < 3; ++i)
                                           io.set_option(slot.field, i, i == chosen);
                                       return true;
                                   }};

// "1" for the first button (1 W), else "0".
constexpr FieldCodec kTxPower{[](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
                                  return io.option(slot.field, 0) ? u"1" : u"0";
                              },
                              [](FieldIo& io, const FieldSlot& slot, const Line& line) {
                                  // Any character but "0" picks the first button. Both buttons are
                                  // set from the one flag, so they end up opposite to each other.
                                  bool one_watt = !line.is(slot.from, u'0');
                                  io.set_option(slot.field, 0, one_watt);
                                  io.set_option(slot.field, 1, !one_watt);
                                  return true;
                              }};

constexpr FieldCodec kSymbolTable{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
        // Any text other than "/" is sent as a backslash, so position 5 of record 06 is filled
        // whatever the box holds.
        return io.text(slot.field) == u"/" ? u"/" : u"\\";
    },
    .read = read_text};

// The second numbers, used for a digit out of bounds, equal the factory values of these sliders in
// fields.h: 6, 8 and 1.
constexpr FieldCodec kTxVolume{encode_slider, apply_slider_digit<6, 6>};
constexpr FieldCodec kRxVolume{encode_slider, apply_slider_digit<9, 8>};
constexpr FieldCodec kSquelch{encode_slider, apply_slider_digit<9, 1>};

// The tracker takes a code ("00" for "ON") and nothing for an unknown text; a file keeps the
// text as shown.
constexpr FieldCodec kBacklight{
    .encode = [](const FieldIo& io, const FieldSlot& slot, Form form) -> Encoded {
        if (form == Form::file) return io.text(slot.field);
        return backlight_code(io.text(slot.field)).value_or(u"");
    },
    .read =
        [](const FieldSlot& slot, const Line& line) {
            // Two characters are read. "00" becomes "ON"; any other pair goes on as it is, and
            // since backlight is list-only, apply_read refuses a pair that is not among its items.
            auto pair = slot.in(line);
            return pair == u"00" ? std::u16string(u"ON") : std::u16string(pair);
        }};

// An unknown unit: the tracker gets nothing, a file "km".
constexpr FieldCodec kDistanceUnit{
    [](const FieldIo& io, const FieldSlot& slot, Form form) -> Encoded {
        if (auto d = unit_digit(io.text(slot.field))) return std::u16string(1, *d);
        return form == Form::file ? u"km" : u"";
    },
    [](FieldIo& io, const FieldSlot& slot, const Line& line) {
        // value_or makes the read settle on "km" for a character unit_text does not know, so this
        // field is set on each read.
        io.set_text(slot.field, unit_text(line.ch(slot.from)).value_or(u"km"));
        return true;
    }};

// Written after a dash; record 29's codec reads it back.
constexpr FieldCodec kAfterDash{[](const FieldIo& io, const FieldSlot& slot, Form) -> Encoded {
                                    return u"-" + io.text(slot.field);
                                },
                                nullptr};

// ---- Records ----

// Every field's characters after the key; the tracker's line ends with CR LF.
std::vector<std::u16string> encode_fields(const RecordLayout& row, const FieldIo& io, Form form) {
    // Joins the pieces in slot order behind the key. Callsign NOCALL with SSID 9 gives
    // "01=NOCALL9" and CR LF: the key on 1 to 3, the callsign on 4 to 9, the SSID on 10.
    std::u16string line = key_text(row.key);
    for (const FieldSlot& slot : row.fields) {
        // Fields that are only read, such as the version caption, have no encode, so their record
        // cannot be written in either form.
        if (!slot.codec->encode) return {};
        auto piece = slot.codec->encode(io, slot, form);
        // A record goes out whole or not at all: one field without a value discards the pieces
        // gathered so far, as a gap would shift the fields behind it.
        if (!piece) return {};
        line += *piece;
    }
    return {form == Form::tracker ? line + kCrLf : line};
}

// Sets a field to the text its codec reads from the line, as one step: it fails where the
// position the codec reads has not arrived or the field refuses the text.
void apply_read(FieldIo& io, const FieldSlot& slot, const Line& line, Steps& step) {
    // Only codecs that go through Line::code need the position to exist. The others accept a short
    // line and read what is there.
    if (slot.codec->reads_code && !line.has(slot.from)) {
        return step.fail([&] { return missing_position(slot.from); });
    }
    step([&] {
        std::u16string text = slot.codec->read(slot, line);
        // Asked before set_text, so a refused text leaves the field alone, and before the move,
        // because the message quotes the text.
        if (io.refuses_text(slot.field, text)) {
            return step.fail([&] {
                return std::string(field_name(slot.field)) + ": \"" + base::to_utf8(text) +
                       "\" is not in the list";
            });
        }
        io.set_text(slot.field, std::move(text));
    });
}

void apply_fields(const RecordLayout& row, FieldIo& io, const Line& line, Steps& step) {
    for (const FieldSlot& slot : row.fields) {
        // A codec's read goes through the refusal test in apply_read, while its apply sets the
        // field by itself. One with neither, such as kAfterDash, is passed by. Each field is a
        // step of its own, which lets the policy decide what a failure means for the rest.
        if (slot.codec->read) {
            apply_read(io, slot, line, step);
        } else if (slot.codec->apply) {
            step([&] {
                if (!slot.codec->apply(io, slot, line)) step.pass_over();
            });
        }
    }
}

// The tracker takes each field in a write of its own, the key with the first; a field with
// nothing to send sends no write, and the line end rides on the last field's write.
constexpr RecordCodec kWritePerField{[](const RecordLayout& row, const FieldIo& io, Form form) {
    // A file holds one line per record, so there the pieces are joined as usual.
    if (form == Form::file) return encode_fields(row, io, form);
    std::vector<std::u16string> writes;
    bool last_sent = false;
    for (const FieldSlot& slot : row.fields) {
        auto piece = slot.codec->encode(io, slot, form);
        // The writes are collected and sent by the caller, so returning none here means that
        // nothing of the record goes out, even when a late field has no value.
        if (!piece) return std::vector<std::u16string>{};
        last_sent = !piece->empty();
        if (!last_sent) continue;
        // With the digipeater on, record 12 becomes two writes: "12=1", then the alias digit with
        // CR LF.
        writes.push_back(&slot == row.fields.data() ? key_text(row.key) + *piece : *piece);
    }
    // last_sent also guards back(): when it is true, the last field has just added a write, so the
    // vector is not empty.
    if (last_sent) writes.back() += kCrLf;
    return writes;
}};

// A received "!" reads as -47, which the tracker means as -16.
constexpr RecordCodec kOffsets{
    nullptr, [](const RecordLayout& row, FieldIo& io, const Line& line, Steps& step) {
        // The fields are set first and corrected afterwards. The code of "!" is 33, and 33 - 80 =
        // -47. No valid offset is lost by the replacement, as the range ends at -45.
        apply_fields(row, io, line, step);
        // Skips the first slot, the map offset's check box, which has no text to correct.
        for (const FieldSlot& slot : row.fields.subspan(1)) {
            step([&] {
                if (io.text(slot.field) == u"-47") io.set_text(slot.field, u"-16");
            });
        }
    }};

// Record 15: the switch and the report. The tracker gets the report only with the switch on,
// and then as a C string; a file keeps it either way, NUL included.
constexpr RecordCodec kVirtualGps{
    [](const RecordLayout& row, const FieldIo& io, Form form) {
        const std::u16string head = key_text(row.key);
        // Only a ticked box counts as on here; flag_text, by contrast, writes "1" for anything
        // that is not clear.
        bool on = io.check(row.fields[0].field) == kBoxTicked;
        const auto& report = io.text(row.fields[1].field);
        if (form == Form::file) return std::vector{head + (on ? u"1" : u"0") + report + u'\0'};
        if (on) return std::vector{head + u"1" + report + u'\0' + kCrLf};
        // The short form ends in LF alone and carries neither the report nor a NUL.
        return std::vector{head + u"0\n"};
    },
    [](const RecordLayout& row, FieldIo& io, const Line& line, Steps& step) {
        const FieldSlot& on = row.fields[0];
        const FieldSlot& report = row.fields[1];
        step([&] { io.set_check(on.field, line.is(on.from, u'1') ? kBoxTicked : kBoxClear); });
        // The report is read even with the switch off, so a file brings it back either way. Its
        // slot, 5 to 31, holds 27 characters, the field's limit, so the NUL behind a full report
        // stands at 32 and is not read.
        apply_read(io, report, line, step);
        step([&] {
            // Comes after both fields are set. It only greys the report; a ticked switch leaves
            // the box's state as it is.
            if (io.check(on.field) == kBoxClear) io.set_enabled(report.field, false);
        });
    }};

// Records 25 to 27: "0" for no path, else the padded name and its hop count. The tracker takes
// the short line with LF alone.
template <bool disabled_is_empty>
constexpr RecordCodec kPath{
    [](const RecordLayout& row, const FieldIo& io, Form form) {
        const Field path = row.fields[0].field;
        // Being greyed matters only for the tracker: a file still keeps the name of a greyed path
        // 2 or 3, so it is not lost on saving.
        bool empty = !path_set(io.text(path)) ||
                     (disabled_is_empty && form == Form::tracker && !io.enabled(path));
        // Path WIDE1 with hop count 1 gives "25=WIDE1 1" and CR LF, the space filling the name up
        // to position 9.
        if (!empty) return encode_fields(row, io, form);
        return std::vector{key_text(row.key) + u"0" + (form == Form::tracker ? u"\n" : u"")};
    },
    [](const RecordLayout& row, FieldIo& io, const Line& line, Steps& step) {
        const FieldSlot& path = row.fields[0];
        if (!line.is(path.from, u'0')) return apply_fields(row, io, line, step);
        // "Non" is the text the box shows for no path. The hop count keeps its text and is only
        // greyed.
        step([&] { io.set_text(path.field, u"Non"); });
        step([&] { io.set_enabled(row.fields[1].field, false); });
    }};
// Path 1 is sent even while greyed; paths 2 and 3 greyed go as no path.
constexpr RecordCodec kFirstPath = kPath<false>;
// The flag decides whether a greyed path counts as empty for the tracker.
constexpr RecordCodec kLaterPath = kPath<true>;

// Record 00: the version, and the models that lack a feature. "A..T" has no auto power-off,
// "A..4" no digipeater.
constexpr RecordCodec kVersion{
    nullptr, [](const RecordLayout& row, FieldIo& io, const Line& line, Steps& step) {
        apply_fields(row, io, line, step);
        step([&] {
            // Position 8 is the fifth character of the version. With "A" and "T" it is the
            // digipeater box that is greyed, so kFeatureFlagPart sends nothing for the switch and
            // required_on_read no longer expects record 12.
            if (line.is(4, u'A') && line.is(8, u'T')) {
                io.set_check(Field::digipeater, kBoxGreyed);
                io.set_enabled(Field::digipeater, false);
                io.set_enabled(Field::auto_power_off, true);
            }
        });
        step([&] {
            // With "A" and "4" it is the auto power-off box that is greyed: kFeatureFlag then
            // leaves record 13 out of a write, and a read does without it.
            if (line.is(4, u'A') && line.is(8, u'4')) {
                io.set_check(Field::auto_power_off, kBoxGreyed);
                io.set_enabled(Field::auto_power_off, false);
                io.set_enabled(Field::digipeater, true);
            }
        });
    }};

// Record 29: callsign and SSID split at the first "-"; without one the whole value is the
// callsign and the SSID stays.
constexpr RecordCodec kGprsStation{
    nullptr, [](const RecordLayout& row, FieldIo& io, const Line& line, Steps& step) {
        step([&] {
            // The slot covers the rest of the line, and the split works on that: "NOCALL-7" gives
            // NOCALL and 7. With a second dash, "AB-1-2" gives AB and "1-2". A "-" alone empties
            // both fields, matching what the two encoders write for empty ones.
            auto value = row.fields[0].in(line);
            auto dash = value.find(u'-');
            if (dash == std::u16string_view::npos) {
                io.set_text(row.fields[0].field, std::u16string(value));
            } else {
                io.set_text(row.fields[0].field, std::u16string(value.substr(0, dash)));
                io.set_text(row.fields[1].field, std::u16string(value.substr(dash + 1)));
            }
        });
    }};

// ---- Checks ----

std::optional<std::u16string> check_station(const FieldIo& io) {
    // One record has one check, so the two are chained; the callsign's message wins when both
    // fail.
    if (auto message = check_callsign(io)) return message;
    return check_ssid(io);
}

// A RecordCheck receives only the FieldIo, so each lambda fixes its path number. Path n is at
// index n - 1.
constexpr RecordCheck kPathChecks[] = {
    [](const FieldIo& io) { return check_path(io, 1); },
    [](const FieldIo& io) { return check_path(io, 2); },
    [](const FieldIo& io) { return check_path(io, 3); },
};

// ---- The table ----

using F = Field;

// A slot names the field, its first and last position and its codec. Positions count from 1 with
// the key included, and a last position of 0 takes the rest of the line.
constexpr FieldSlot kVersionFields[] = {{F::tracker_version, 4, 0, &kCaption}};
constexpr FieldSlot kStationFields[] = {{F::callsign, 4, 9, &kPaddedText},
                                        {F::ssid, 10, 10, &kCodedNumber<48>}};
constexpr FieldSlot kPttFields[] = {{F::ptt_delay, 4, 4, &kPttDelay}};
constexpr FieldSlot kDecodeFields[] = {{F::decode_output, 4, 4, &kDecodeOutput}};
constexpr FieldSlot kMicEFields[] = {{F::mic_e, 4, 4, &kFlag}};
// path1 also belongs to record 25. That row stands earlier in kLayouts, so record_of answers 25
// for it and not 5.
constexpr FieldSlot kPresetFields[] = {{F::path1, 4, 4, &kPathPreset}};
constexpr FieldSlot kSymbolFields[] = {{F::symbol, 4, 4, &kText},
                                       {F::symbol_table, 5, 5, &kSymbolTable}};
constexpr FieldSlot kModeFields[] = {{F::transmit_mode, 4, 4, &kTransmitMode}};
constexpr FieldSlot kDelayFields[] = {{F::delay_time, 4, 0, &kDelayTime}};
constexpr FieldSlot kStatusFields[] = {{F::status_text, 4, 0, &kCString}};
constexpr FieldSlot kCommentFields[] = {{F::comment, 4, 0, &kCString}};
constexpr FieldSlot kDigiFields[] = {{F::digipeater, 4, 4, &kFeatureFlagPart},
                                     {F::digi_alias, 5, 5, &kAlias}};
constexpr FieldSlot kPowerOffFields[] = {{F::auto_power_off, 4, 4, &kFeatureFlag}};
// 80 is the code of "P", so an offset of 0 is sent as "P" and -45 as "#", code 35.
constexpr FieldSlot kOffsetFields[] = {{F::map_offset, 4, 4, &kFlag},
                                       {F::longitude_offset, 5, 5, &kCodedNumber<80>},
                                       {F::latitude_offset, 6, 6, &kCodedNumber<80>}};
// kVirtualGps writes both fields and reads the switch itself; of these two codecs it uses only the
// report's read.
constexpr FieldSlot kVirtualGpsFields[] = {{F::virtual_gps, 4, 4, &kFlag},
                                           {F::virtual_gps_report, 5, 31, &kCString}};
constexpr FieldSlot kFrequencyFields[] = {{F::frequency, 4, 11, &kText}};
constexpr FieldSlot kBeepFields[] = {{F::beep, 4, 4, &kFlagOrTicked}};
// The slots join end to end, and their order differs from that in the window. The factory values
// 10, 300, 60, 10, 240, 28 and 5 give "18=0100300060010240028005", 25 characters, ending where the
// last slot does.
constexpr FieldSlot kSmartBeaconingFields[] = {
    {F::low_speed, 4, 6, &kNumber},    {F::slow_rate, 7, 10, &kNumber},
    {F::high_speed, 11, 13, &kNumber}, {F::fast_rate, 14, 16, &kNumber},
    {F::turn_slope, 17, 19, &kNumber}, {F::turn_angle, 20, 22, &kNumber},
    {F::turn_time, 23, 25, &kNumber}};
constexpr FieldSlot kAltitudeFields[] = {{F::high_altitude, 4, 4, &kFlagOrTicked}};
constexpr FieldSlot kBusyWaitFields[] = {{F::busy_wait, 4, 4, &kFlagOrTicked}};
constexpr FieldSlot kTxVolumeFields[] = {{F::tx_volume, 4, 4, &kTxVolume}};
constexpr FieldSlot kRxVolumeFields[] = {{F::rx_volume, 4, 4, &kRxVolume}};
constexpr FieldSlot kPowerFields[] = {{F::tx_power, 4, 4, &kTxPower}};
constexpr FieldSlot kSerialFields[] = {{F::serial_ui_out, 4, 4, &kFlagOrTicked}};
// The six positions of the name match the limit check_path sets; a longer name would push the hop
// count off position 10.
constexpr FieldSlot kPath1Fields[] = {{F::path1, 4, 9, &kPaddedText},
                                      {F::path1_hops, 10, 10, &kText}};
constexpr FieldSlot kPath2Fields[] = {{F::path2, 4, 9, &kPaddedText},
                                      {F::path2_hops, 10, 10, &kText}};
constexpr FieldSlot kPath3Fields[] = {{F::path3, 4, 9, &kPaddedText},
                                      {F::path3_hops, 10, 10, &kText}};
// Sixteen characters, 4 to 19, in one line when read, but sent to the tracker one field at a time
// by kWritePerField. An unknown MIC-E message in the first slot leaves the whole record out.
constexpr FieldSlot kDisplayFields[] = {{F::mic_e_message, 4, 4, &kMicEMessage},
                                        {F::voltage, 5, 5, &kFlagOrTicked},
                                        {F::temperature, 6, 6, &kFlagOrTicked},
                                        {F::tf_x, 7, 7, &kFlagOrTicked},
                                        {F::squelch, 8, 8, &kSquelch},
                                        {F::blue_led, 9, 9, &kFlagOrTicked},
                                        {F::telemetry, 10, 10, &kFlagOrTicked},
                                        {F::telemetry_every, 11, 12, &kDigits},
                                        {F::time_slot, 13, 13, &kFlagOrTicked},
                                        {F::time_slot_second, 14, 15, &kDigits},
                                        {F::dcd, 16, 16, &kFlagOrTicked},
                                        {F::backlight, 17, 18, &kBacklight},
                                        {F::distance_unit, 19, 19, &kDistanceUnit}};
// The SSID follows the callsign after a dash, wherever that falls.
constexpr FieldSlot kGprsStationFields[] = {{F::gprs_callsign, 4, 0, &kText},
                                            {F::gprs_ssid, 4, 0, &kAfterDash}};
constexpr FieldSlot kPasscodeFields[] = {{F::passcode, 4, 0, &kText}};
constexpr FieldSlot kServerFields[] = {{F::server, 4, 0, &kText}};

// The order of the rows with .written is the order of a write, so moving one changes what the
// tracker receives first; file_order sorts by key instead. Keys must be unique, as find_layout
// keeps one row per key. A row without .codec goes through encode_fields and apply_fields.
constexpr std::array kLayouts = {
    RecordLayout{
        .key = 1, .written = true, .filed = true, .fields = kStationFields, .check = check_station},
    RecordLayout{
        .key = 2, .written = true, .filed = true, .fields = kPttFields, .announces_config = true},
    RecordLayout{.key = 6, .written = true, .filed = true, .fields = kSymbolFields},
    RecordLayout{.key = 4, .written = true, .filed = true, .fields = kMicEFields},
    RecordLayout{.key = 3, .written = true, .filed = true, .fields = kDecodeFields},
    RecordLayout{.key = 7, .written = true, .filed = true, .fields = kModeFields},
    RecordLayout{
        .key = 8, .written = true, .filed = true, .fields = kDelayFields, .check = check_delay},
    RecordLayout{
        .key = 9, .written = true, .filed = true, .fields = kStatusFields, .pause_ms = 500},
    RecordLayout{
        .key = 10, .written = true, .filed = true, .fields = kCommentFields, .pause_ms = 500},
    RecordLayout{.key = 12,
                 .written = true,
                 .filed = true,
                 .fields = kDigiFields,
                 .codec = &kWritePerField,
                 .model_feature = F::digipeater},
    RecordLayout{.key = 13,
                 .written = true,
                 .filed = true,
                 .fields = kPowerOffFields,
                 .model_feature = F::auto_power_off},
    RecordLayout{.key = 14,
                 .written = true,
                 .filed = true,
                 .fields = kOffsetFields,
                 .codec = &kOffsets,
                 .pause_ms = 300,
                 .check = check_offsets},
    RecordLayout{.key = 15,
                 .written = true,
                 .filed = true,
                 .fields = kVirtualGpsFields,
                 .codec = &kVirtualGps},
    RecordLayout{.key = 16,
                 .written = true,
                 .filed = true,
                 .fields = kFrequencyFields,
                 .check = check_frequency},
    RecordLayout{.key = 17, .written = true, .filed = true, .fields = kBeepFields},
    RecordLayout{.key = 18,
                 .written = true,
                 .filed = true,
                 .fields = kSmartBeaconingFields,
                 .pause_ms = 300},
    RecordLayout{.key = 19, .written = true, .filed = true, .fields = kAltitudeFields},
    RecordLayout{.key = 20, .written = true, .filed = true, .fields = kBusyWaitFields},
    RecordLayout{
        .key = 21, .written = true, .filed = true, .fields = kTxVolumeFields, .pause_ms = 50},
    RecordLayout{
        .key = 22, .written = true, .filed = true, .fields = kRxVolumeFields, .pause_ms = 50},
    RecordLayout{.key = 23,
                 .written = true,
                 .filed = true,
                 .fields = kPowerFields,
                 .pause_ms = 50,
                 .pause_only_when_set = true},
    RecordLayout{.key = 24,
                 .written = true,
                 .filed = true,
                 .fields = kSerialFields,
                 .pause_ms = 50,
                 .pause_only_when_set = true},
    RecordLayout{.key = 25,
                 .written = true,
                 .filed = true,
                 .fields = kPath1Fields,
                 .codec = &kFirstPath,
                 .pause_ms = 50,
                 .check = kPathChecks[0]},
    RecordLayout{.key = 26,
                 .written = true,
                 .filed = true,
                 .fields = kPath2Fields,
                 .codec = &kLaterPath,
                 .pause_ms = 50,
                 .check = kPathChecks[1]},
    RecordLayout{.key = 27,
                 .written = true,
                 .filed = true,
                 .fields = kPath3Fields,
                 .codec = &kLaterPath,
                 .pause_ms = 50,
                 .check = kPathChecks[2]},
    RecordLayout{.key = 28,
                 .written = true,
                 .filed = true,
                 .fields = kDisplayFields,
                 .codec = &kWritePerField,
                 .pause_ms = 500},
    // The GPRS page's records: the module takes them, not the tracker.
    RecordLayout{.key = 29,
                 .written = false,
                 .filed = true,
                 .fields = kGprsStationFields,
                 .codec = &kGprsStation},
    RecordLayout{
        .key = 30, .written = false, .filed = true, .fields = kPasscodeFields, .reported = false},
    RecordLayout{
        .key = 31, .written = false, .filed = true, .fields = kServerFields, .reported = false},
    // Only the tracker reports these.
    RecordLayout{.key = 0,
                 .written = false,
                 .filed = false,
                 .fields = kVersionFields,
                 .codec = &kVersion,
                 .announces_config = true},
    RecordLayout{.key = 5, .written = false, .filed = false, .fields = kPresetFields},
};

// The highest key plus one, 31 + 1 = 32 with these rows, so that a key can be used directly as an
// index.
constexpr int kKeyCount =
    std::max_element(kLayouts.begin(), kLayouts.end(),
                     [](const RecordLayout& a, const RecordLayout& b) { return a.key < b.key; })
        ->key +
    1;
// A read marks each key that arrived in a 64-bit mask.
static_assert(kKeyCount <= 64);

}  // namespace

int Line::code(std::size_t n) const {
    // Positions start at 1 and the text at index 0, hence the n - 1 below, which is valid only
    // after this test.
    if (!has(n)) throw RecordError(missing_position(n));
    return char_code(text_[n - 1]);
}

std::uint32_t RecordLayout::pause_after(const std::vector<std::u16string>& writes) const {
    // The first write begins with the key, so index 3 is the first value character: "23=1" is
    // followed by the 50 ms pause and "23=0" by none. With pause_only_when_set the vector must not
    // be empty, as front() is called on it.
    if (pause_only_when_set && writes.front().substr(3, 1) != u"1") return 0;
    return pause_ms;
}

std::span<const RecordLayout> record_layouts() {
    // Rows come in table order, the read-only and GPRS records included.
    return kLayouts;
}

int record_key_count() {
    return kKeyCount;
}

const RecordLayout* find_layout(int key) {
    // Looked up for every byte received: by index rather than by search.
    constexpr int key_count = kKeyCount;
    // Worked out while compiling, so a lookup costs one range test and one array access.
    static constexpr auto row_of_key = [] {
        std::array<int, key_count> rows{};
        // -1 marks a key without a row, such as 11; 0 would not do, as it is the index of the
        // first row.
        rows.fill(-1);
        for (std::size_t i = 0; i < kLayouts.size(); ++i)
            rows[kLayouts[i].key] = static_cast<int>(i);
        return rows;
    }();
    // The range is tested first, so a key from outside, like 99 from a received line, does not
    // index past the array.
    if (key < 0 || key >= key_count || row_of_key[key] < 0) return nullptr;
    return &kLayouts[static_cast<std::size_t>(row_of_key[key])];
}

int record_of(Field field) {
    for (const RecordLayout& row : kLayouts) {
        for (const FieldSlot& slot : row.fields) {
            // The first row that holds the field answers, so table order matters for a field with
            // two records.
            if (slot.field == field) return row.key;
        }
    }
    // Fields that no record carries, such as monitor or the buttons, end here.
    return -1;
}

std::span<const RecordLayout* const> write_order() {
    // Built on the first call and kept, so the span stays valid for later callers. The pointers
    // lead into kLayouts, which lives as long as the program.
    static const std::vector<const RecordLayout*> rows = [] {
        std::vector<const RecordLayout*> written;
        for (const RecordLayout& row : kLayouts) {
            if (row.written) written.push_back(&row);
        }
        return written;
    }();
    return rows;
}

std::span<const int> file_order() {
    static const std::vector<int> keys = [] {
        std::vector<int> filed;
        for (const RecordLayout& row : kLayouts) {
            if (row.filed) filed.push_back(row.key);
        }
        // Table order begins 1, 2, 6, 4, 3; a file gets 1, 2, 3, 4, 6.
        std::sort(filed.begin(), filed.end());
        return filed;
    }();
    return keys;
}

const RecordLayout* line_layout(std::u16string_view line) {
    // The length comes first, so the two digits can be read. Only they are looked at; what follows
    // them is not tested here.
    if (line.size() < 2 || !is_digit(line[0]) || !is_digit(line[1])) return nullptr;
    return find_layout((line[0] - u'0') * 10 + (line[1] - u'0'));
}

int line_key(std::u16string_view line) {
    const RecordLayout* row = line_layout(line);
    // -1 covers both a line without two leading digits and a key without a row.
    return row ? row->key : -1;
}

std::vector<std::u16string> encode_record(const FieldIo& io, int key, Form form) {
    // An empty result means that there is nothing to send, be it an unknown key, a record the
    // tracker does not take, or a field without a value.
    const RecordLayout* row = find_layout(key);
    // The tracker takes only the records a write sends.
    if (!row || (form == Form::tracker && !row->written)) return {};
    // A codec may handle reading only, as kOffsets does with its null encode; writing then takes
    // the common path below.
    if (row->codec && row->codec->encode) return row->codec->encode(*row, io, form);
    return encode_fields(*row, io, form);
}

bool required_on_read(const RecordLayout& row, const FieldIo& io) {
    // Leaves out what a write does not send and what is marked as not reported, so a read can be
    // complete without them.
    if (!row.written || !row.reported) return false;
    // Records 12 and 13 are excused while their box is greyed. kVersion sets that state, so the
    // answer can change once record 00 has been applied.
    return !row.model_feature || io.check(*row.model_feature) != kBoxGreyed;
}

std::vector<int> records_sent_unset(const FieldIo& io, const std::set<Field>& unset) {
    std::vector<int> keys;
    for (const RecordLayout* row : write_order()) {
        // A record that would not go out cannot carry an unset value, so it is dropped before its
        // fields are looked at.
        if (encode_record(io, row->key, Form::tracker).empty()) continue;
        const bool sends_unset =
            std::any_of(row->fields.begin(), row->fields.end(), [&](const FieldSlot& slot) {
                if (!unset.contains(slot.field)) return false;
                // Sent field by field: a field with nothing to send carries no value.
                if (row->codec == &kWritePerField) {
                    // Encodes the field once more by itself to see whether it has a write. The
                    // slots of the kWritePerField records all have an encode, so the call needs no
                    // null test.
                    auto piece = slot.codec->encode(io, slot, Form::tracker);
                    return piece && !piece->empty();
                }
                // Other records are judged as a whole: one unset field among their slots is
                // enough.
                return true;
            });
        if (sends_unset) keys.push_back(row->key);
    }
    return keys;
}

std::optional<std::u16string> record_line(const FieldIo& io, int key, Form form) {
    auto writes = encode_record(io, key, form);
    if (writes.empty()) return std::nullopt;
    std::u16string line;
    // Puts split writes together again, so record 12 or 28 reads as one line. The loop below
    // strips CR LF and a lone LF alike, but a NUL ahead of them stays.
    for (const auto& piece : writes) line += piece;
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
    return line;
}

bool apply_record(const RecordLayout& row, FieldIo& io, std::u16string_view text,
                  FailurePolicy policy) {
    Steps step(policy);
    // The text must be the whole line with its key, since the slots count positions from its first
    // character.
    const Line line(text);
    if (row.codec && row.codec->apply) {
        row.codec->apply(row, io, line, step);
    } else {
        apply_fields(row, io, line, step);
    }
    // Lets the caller know whether each step went through, also under a policy that carries on
    // after a failure.
    return step.all_applied();
}

bool apply_line(FieldIo& io, std::u16string_view line, FailurePolicy policy) {
    // The steps read a copy: a reaction may not change what the record says.
    const std::u16string copy(line);
    const RecordLayout* row = line_layout(copy);
    // A line without a known record changes nothing and counts as applied, so the result alone
    // does not show that a record was found.
    return !row || apply_record(*row, io, copy, policy);
}

std::optional<std::u16string> check_callsign(const FieldIo& io) {
    if (io.text(Field::callsign).size() < 3) return u"Callsigh must be more than two character";
    return std::nullopt;
}

std::optional<std::u16string> check_ssid(const FieldIo& io) {
    auto n = parse_int(io.text(Field::ssid));
    // Uses the same coded_char as the encoder, so an SSID that passes here yields a character in
    // record 01.
    if (!n || !coded_char(48, *n)) {
        return std::u16string(kWriteErrorPrefix) + u"SSID Value Must be 0-15 .";
    }
    return std::nullopt;
}

std::optional<std::u16string> check_delay(const FieldIo& io) {
    if (!is_numeric(io.text(Field::delay_time))) {
        return std::u16string(kWriteErrorPrefix) + u"Delay Time Value Must be 0000-9999 .";
    }
    return std::nullopt;
}

std::optional<std::u16string> check_offsets(const FieldIo& io) {
    for (Field box : {Field::longitude_offset, Field::latitude_offset}) {
        auto n = parse_int(io.text(box));
        // Accepts -45 to 45 inclusive. The test for no number comes first, which keeps *n from
        // being read from an empty optional.
        if (!n || *n <= -46 || *n >= 46) {
            return std::u16string(kWriteErrorPrefix) +
                   u"Longitude And Latitude Value Must be -45 ---45 Between";
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> check_frequency(const FieldIo& io) {
    const auto& f = io.text(Field::frequency);
    // The slot, 4 to 11, holds eight characters and kText does not pad, so the length has to be
    // right beforehand: "144.6400" passes, "144.64" does not.
    if (f.size() != 8 || !is_numeric(f)) {
        return std::u16string(kWriteErrorPrefix) + u"Tx/Rx Value Must be xxx.xxxx .";
    }
    return std::nullopt;
}

std::optional<std::u16string> check_path(const FieldIo& io, int path) {
    // Any number other than 1 and 2 means path 3; kPathChecks passes 1 to 3.
    const Field box = path == 1 ? Field::path1 : path == 2 ? Field::path2 : Field::path3;
    if (io.text(box).size() > 6) return u"PATH" + decimal(path) + u" must be less  7 character";
    return std::nullopt;
}

std::optional<std::u16string> check_mic_e_message(const FieldIo& io) {
    const auto& message = io.text(Field::mic_e_message);
    // No row of kLayouts names this check, so a failure does not stop check_before_write; it
    // explains why record 28 is missing from the write.
    if (mic_e_digit(message)) return std::nullopt;
    return u"Record 28 left out: the MIC-E message \"" + message + u"\" is not in its list";
}

std::optional<std::u16string> check_before_write(const FieldIo& io) {
    for (const RecordLayout* row : write_order()) {
        // The first failing check in write order decides the message, and later ones are not run.
        // Rows without a check count as passed.
        if (auto message = row->check ? row->check(io) : std::nullopt) return message;
    }
    return std::nullopt;
}

}  // namespace ornix::domain
