#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/files/settings_listing.h"

namespace ornix::app {
class Program;
}  // namespace ornix::app

// Verify after write: what the tracker was sent, compared with what a read gives back.
namespace ornix::app {

// What a write sent: each record of the write order as the tracker received it, and the
// editor's fields at the time.
struct SentConfiguration {
    std::map<int, std::optional<std::u16string>> records;
    std::vector<SettingValue> fields;
};
SentConfiguration sent_configuration(const domain::FieldIo& io);

struct Mismatch {
    std::string field;  // a field name, or "record NN" when no single field shows it
    std::u16string written;
    std::u16string read_back;
};

// The fields of every record that the tracker reports other than it was sent. Records are
// compared as sent, so a field the tracker is never sent (a virtual GPS report while virtual
// GPS is off) is not a mismatch.
std::vector<Mismatch> mismatches(const SentConfiguration& sent, const domain::FieldIo& read_back);

// The fields the write did not send in this configuration (the virtual GPS report while
// virtual GPS is off), by name: those of records the tracker holds as sent that read back other
// than they were in the editor. That part of a file never reaches the tracker.
std::vector<std::string> not_sent(const SentConfiguration& sent, const domain::FieldIo& read_back);
// "Not sent to the tracker in this configuration: a, b", or nothing for none.
std::u16string not_sent_text(const std::vector<std::string>& fields);

// The window's "Verify after write", kept in the program's own settings file in the settings
// folder (not in the port settings file); off until switched on.
bool verify_after_write(const Program& p);
void set_verify_after_write(Program& p, bool on);

// Reads the tracker back through Read Config and ends the status line with the verdict: the
// write's status, then "Verified: ..." or each field that differs, then what was not sent.
void read_back_and_report(Program& p, const SentConfiguration& sent);

}  // namespace ornix::app
