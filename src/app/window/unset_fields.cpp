/*
 * Tracks the fields that a read emptied and did not fill, so that a write can be held back. The
 * end of a read stores each such field with its reset state; file lines and the defaults remove
 * entries. A query counts only fields still in that state, so typing needs no call here.
 */
#include "app/window/unset_fields.h"

#include <set>

#include "app/files/settings_listing.h"
#include "app/window/main_window.h"
#include "domain/defaults/editor_fields.h"
#include "domain/records/layout.h"
#include "domain/records/values.h"

namespace ornix::app {

namespace {

// Rows that set a value, not an enabled state or a caption.
bool sets_value(const domain::FieldValue& value) {
    return !std::holds_alternative<domain::EnabledValue>(value) &&
           !std::holds_alternative<domain::CaptionValue>(value);
}

}  // namespace

void note_read_reset(MainWindow& w, std::uint64_t records_arrived) {
    w.unset_fields.clear();
    for (const domain::EditorField& row : domain::editor_fields()) {
        if (!row.reset || !sets_value(*row.reset)) continue;
        const int key = domain::record_of(row.field);
        // A field without a record has a negative key and must be skipped before the shift. Keys
        // have to stay below 64.
        if (key < 0 || (records_arrived & (std::uint64_t{1} << key))) continue;
        // Takes the state as it stands now, so the reset must already have been applied.
        w.unset_fields[row.field] = field_state(w, row.field);
    }
}

void note_record_set(MainWindow& w, int key) {
    const domain::RecordLayout* row = domain::find_layout(key);
    if (!row) return;
    for (const domain::FieldSlot& slot : row->fields) w.unset_fields.erase(slot.field);
}

void note_all_set(MainWindow& w) {
    w.unset_fields.clear();
}

std::vector<int> records_without_value(const MainWindow& w) {
    std::set<domain::Field> unset;
    for (const auto& [field, reset_state] : w.unset_fields) {
        // A value typed to match the reset exactly still counts as unset.
        if (field_state(w, field) == reset_state) unset.insert(field);
    }
    if (unset.empty()) return {};
    return domain::records_sent_unset(w, unset);
}

void enable_write_when_set(MainWindow& w) {
    // Only ever enables the button; disabling it is left to others.
    if (w.read_incomplete && records_without_value(w).empty()) w.write_button.set_enabled(true);
}

std::u16string record_keys_text(const std::vector<int>& keys) {
    std::u16string text;
    for (int key : keys) {
        if (!text.empty()) text += u' ';
        text += domain::pad_left(domain::decimal(key), 2, u'0');
    }
    return text;
}

}  // namespace ornix::app
