#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "domain/records/field_io.h"

// The records as the tracker and a configuration file carry them: one row per record, with its
// fields, their positions in the line and their codecs.
namespace ornix::domain {

// The tracker takes the records over the serial line; a configuration file holds them as text
// lines. The two forms differ in a few records (greyed boxes, NULs, backlight, line ends).
enum class Form { tracker, file };

// A step of a record could not be carried out: a position it reads is missing, or a field
// refused the value (base::ControlError derives from the same base).
class RecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A record line; positions are 1-based, and a position past the end reads as the empty text.
class Line {
  public:
    explicit Line(std::u16string_view text) : text_(text) {}

    std::u16string_view at(std::size_t n) const { return range(n, n); }
    std::u16string_view range(std::size_t from, std::size_t to) const {
        if (from > text_.size()) return {};
        return text_.substr(from - 1, to - from + 1);
    }
    std::u16string_view from(std::size_t n) const { return range(n, text_.size()); }
    char16_t ch(std::size_t n) const { return n <= text_.size() ? text_[n - 1] : u'\0'; }
    bool has(std::size_t n) const { return n <= text_.size(); }
    bool is(std::size_t n, char16_t c) const { return n <= text_.size() && text_[n - 1] == c; }
    // The character code at a position; a missing character cannot be coded.
    int code(std::size_t n) const;

  private:
    std::u16string_view text_;
};

enum class FailurePolicy {
    stop_at_first,      // the steps before the failing one stay applied; the error propagates
    skip_and_continue,  // the failing step is skipped and the next step runs
};

// Runs the steps of one record under a failure policy.
class Steps {
  public:
    explicit Steps(FailurePolicy policy) : policy_(policy) {}

    template <typename F>
    void operator()(F&& step) {
        try {
            step();
        } catch (const std::runtime_error&) {  // RecordError or base::ControlError
            if (policy_ == FailurePolicy::stop_at_first) throw;
            all_applied_ = false;
        }
    }
    // A step that cannot run fails as if it had thrown, without a throw where it is skipped: a
    // line still arriving fails its later steps once per received byte. `why` gives the
    // reason, only asked for where it is thrown.
    template <typename Why>
    void fail(Why&& why) {
        if (policy_ == FailurePolicy::stop_at_first) throw RecordError(why());
        all_applied_ = false;
    }
    // A step that found a value its field does not take and left the field alone: no failure
    // under either policy, but the record was not wholly applied.
    void pass_over() { all_applied_ = false; }
    bool all_applied() const { return all_applied_; }

  private:
    FailurePolicy policy_;
    bool all_applied_ = true;
};

struct FieldSlot;

// How one field is written into a record and read back from one.
struct FieldCodec {
    // The field's characters in the given form; nullopt leaves the whole record out.
    std::optional<std::u16string> (*encode)(const FieldIo& io, const FieldSlot& slot,
                                            Form form) = nullptr;
    // Sets the field from the line, as a user edit would. False when the line holds a value
    // the field does not take, which leaves the field as it was: the record is then not wholly
    // applied, though nothing failed.
    bool (*apply)(FieldIo& io, const FieldSlot& slot, const Line& line) = nullptr;
    // Reading takes the character code at the field's first position, so it fails while that
    // position has not arrived.
    bool reads_code = false;
    // In place of apply, for a field set to a text read from the line: the text. A list-only
    // box refuses a text outside its list, as a line still arriving often holds; that fails
    // the step without the cost of a throw for every received byte.
    std::u16string (*read)(const FieldSlot& slot, const Line& line) = nullptr;
};

// One field of a record.
struct FieldSlot {
    Field field;
    std::uint8_t from;  // its first position in the line ("01=" takes 1 to 3)
    std::uint8_t to;    // its last position; 0: to the end of the line
    const FieldCodec* codec;

    std::size_t width() const { return to - from + 1u; }
    std::u16string_view in(const Line& line) const {
        return to ? line.range(from, to) : line.from(from);
    }
};

struct RecordLayout;

// A record that its fields' codecs alone cannot carry. Either part may be missing: then the
// fields' codecs run in row order.
struct RecordCodec {
    std::vector<std::u16string> (*encode)(const RecordLayout& row, const FieldIo& io,
                                          Form form) = nullptr;
    void (*apply)(const RecordLayout& row, FieldIo& io, const Line& line, Steps& step) = nullptr;
};

// The check a record must pass before a write sends it: the message to show, or nullopt.
using RecordCheck = std::optional<std::u16string> (*)(const FieldIo&);

struct RecordLayout {
    int key;
    bool written;  // a write sends it (in table order)
    bool filed;    // a configuration file holds it (in key order)
    std::span<const FieldSlot> fields;
    const RecordCodec* codec = nullptr;
    // The tracker reports it on a read (the GPRS module's records it does not).
    bool reported = true;
    // The check box of a feature that some models lack: the model rules of record 00 grey it,
    // and a tracker of such a model does not report the record.
    std::optional<Field> model_feature = std::nullopt;
    // Its arrival on a read tells that the tracker answered with its configuration.
    bool announces_config = false;
    // The tracker's time to take the record after it was sent, in ms.
    std::uint32_t pause_ms = 200;
    // A switch sent as 0 needs no time.
    bool pause_only_when_set = false;
    RecordCheck check = nullptr;

    // The pause after the record's writes were sent.
    std::uint32_t pause_after(const std::vector<std::u16string>& writes) const;
};

// Every record: those a write sends, in the order it sends them, then the others.
std::span<const RecordLayout> record_layouts();

// The row of a key, or nullptr.
const RecordLayout* find_layout(int key);

// The key of the first row (in table order) whose line carries the field, or -1.
int record_of(Field field);

// Keys run from 00 to one below this (not every key has a row).
int record_key_count();

// The rows a write sends, in order; the keys a configuration file holds, in order. Built once.
std::span<const RecordLayout* const> write_order();
std::span<const int> file_order();

// The row of the key named by the line's first two characters, or nullptr.
const RecordLayout* line_layout(std::u16string_view line);
// The same row's key, or -1.
int line_key(std::u16string_view line);

// Whether a read must bring the record before the configuration can be written back: a record
// the tracker reports, unless the model rules greyed its feature.
bool required_on_read(const RecordLayout& row, const FieldIo& io);

// The keys of the records a write would send with one of the unset fields (fields that hold no
// value of their own), in write order. A field whose part of the record is not sent (a greyed
// feature's flag) needs no value.
std::vector<int> records_sent_unset(const FieldIo& io, const std::set<Field>& unset);

// One record in the given form.
//   Form::tracker: the writes that carry it, line ends included, in order (a record is sent in
//   several writes where the tracker expects that, and some end with LF alone or with none).
//   Form::file: one element, the line without its line end.
// Empty when the record is left out (its field holds a text that is not in its table) and, in
// the tracker form, for a record a write does not send.
std::vector<std::u16string> encode_record(const FieldIo& io, int key, Form form);

// The same joined into one line without line end, or nullopt when left out.
std::optional<std::u16string> record_line(const FieldIo& io, int key, Form form);

// Applies one record line to the fields (a line whose key has no row changes nothing); returns
// false when a step was skipped.
bool apply_record(const RecordLayout& row, FieldIo& io, std::u16string_view line,
                  FailurePolicy policy);
// The same for a line whose first two characters name its record (a line that names none, a
// file's header or end, changes nothing).
bool apply_line(FieldIo& io, std::u16string_view line, FailurePolicy policy);

// The checks a write makes before the record concerned, and a save before anything; each
// gives the message to show, or nullopt when the field is fine.
std::optional<std::u16string> check_callsign(const FieldIo& io);
std::optional<std::u16string> check_ssid(const FieldIo& io);
std::optional<std::u16string> check_delay(const FieldIo& io);
std::optional<std::u16string> check_offsets(const FieldIo& io);
std::optional<std::u16string> check_frequency(const FieldIo& io);
// Path 1, 2 or 3.
std::optional<std::u16string> check_path(const FieldIo& io, int path);
// Record 28 needs a MIC-E message from its list, or the line would lose its key.
std::optional<std::u16string> check_mic_e_message(const FieldIo& io);
// The first of the checks a write makes on its way, so a configuration can be refused before
// anything is sent.
std::optional<std::u16string> check_before_write(const FieldIo& io);

inline constexpr const char16_t* kWriteErrorPrefix = u"Write Error , ";

}  // namespace ornix::domain
