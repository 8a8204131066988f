#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ornix::app {

class MainWindow;

// Which fields hold a value of their own. A read clears the fields it will fill; a field whose
// record the tracker did not report keeps that reset, and no write may send it in place of a
// value. A field counts as set again once a file or the defaults set its record, or once it
// holds anything but the reset (the user's typing).

// At the end of a read: every field the reset cleared whose record did not arrive (bit k of
// records_arrived for record k) is unset.
void note_read_reset(MainWindow& w, std::uint64_t records_arrived);
// A file line set the record's fields.
void note_record_set(MainWindow& w, int key);
// The defaults set every field.
void note_all_set(MainWindow& w);

// The keys of the records a write would send with a field still unset, in write order. The
// window's Write Config and the command line's write both refuse on it.
std::vector<int> records_without_value(const MainWindow& w);

// After an incomplete read, Write Config is enabled once nothing it would send lacks a value.
void enable_write_when_set(MainWindow& w);

// "06 07": the keys as the status line names records.
std::u16string record_keys_text(const std::vector<int>& keys);

}  // namespace ornix::app
