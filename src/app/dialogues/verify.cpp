/*
 * Checks a write by taking a snapshot of the editor's record lines and field values, reading the
 * tracker back into the same editor, and comparing the two. The encoded record lines decide
 * whether something differs; the field values serve to name what differs. The snapshot has to be
 * taken before the read back, because that read replaces the editor's contents.
 */
#include "app/dialogues/verify.h"

#include "app/dialogues/dialogues.h"

#include "app/program/program.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"
#include "domain/settings/port_settings.h"

namespace ornix::app {

SentConfiguration sent_configuration(const domain::FieldIo& io) {
    SentConfiguration sent{{}, setting_values(io)};
    for (const domain::RecordLayout* row : domain::write_order()) {
        // A record that gives no line is still entered, as an empty optional, so two absent lines
        // compare equal later and not_sent can tell the record belongs to a write.
        sent.records[row->key] = domain::record_line(io, row->key, domain::Form::tracker);
    }
    return sent;
}

std::vector<Mismatch> mismatches(const SentConfiguration& sent, const domain::FieldIo& read_back) {
    const auto fields = setting_values(read_back);
    std::vector<Mismatch> found;
    for (const auto& [key, line] : sent.records) {
        const auto stored = domain::record_line(read_back, key, domain::Form::tracker);
        if (stored == line) continue;
        const std::size_t before = found.size();
        for (const auto& [written, read] : differing(sent.fields, fields)) {
            if (written.record == key)
                found.push_back({written.control, written.field, read.field});
        }
        // The lines can differ although no field of that record does; the raw lines are then
        // reported so the difference is not lost. Adding 100 and dropping the first digit pads the
        // number: key 7 gives "107", then "record 07".
        if (found.size() == before) {
            found.push_back({"record " + std::to_string(100 + key).substr(1), line.value_or(u""),
                             stored.value_or(u"")});
        }
    }
    return found;
}

std::vector<std::string> not_sent(const SentConfiguration& sent, const domain::FieldIo& read_back) {
    std::vector<std::string> fields;
    for (const auto& [written, read] : differing(sent.fields, setting_values(read_back))) {
        const auto line = sent.records.find(written.record);
        if (line == sent.records.end()) continue;  // a record a write never sends
        // The field changed but its record's line did not, so the line never carried the field's
        // value.
        if (domain::record_line(read_back, written.record, domain::Form::tracker) == line->second)
            fields.push_back(written.control);
    }
    return fields;
}

std::u16string not_sent_text(const std::vector<std::string>& fields) {
    std::u16string text;
    for (const auto& field : fields) {
        text += (text.empty() ? u"Not sent to the tracker in this configuration: " : u", ") +
                base::from_utf8(field);
    }
    return text;
}

namespace {

constexpr std::u16string_view kSection = u"Options";
constexpr std::u16string_view kVerifyKey = u"VerifyAfterWrite";

std::filesystem::path own_settings_file(const Program& p) {
    return p.settings_folder / "ornix-config.ini";
}

}  // namespace

bool verify_after_write(const Program& p) {
    return domain::read_ini(kSection, kVerifyKey, own_settings_file(p)) == u"1";
}

void set_verify_after_write(Program& p, bool on) {
    domain::write_ini(kSection, kVerifyKey, on ? u"1" : u"0", own_settings_file(p));
}

void read_back_and_report(Program& p, const SentConfiguration& sent) {
    MainWindow& w = p.window;
    // Taken before the read, which writes its own progress over the same status line.
    const std::u16string write_status = w.status_line.caption();
    const Outcome read_back = read_config(p);
    std::u16string verdict;
    // A read that brings no configuration puts the editor back, so comparing then would only match
    // the editor with itself.
    if (!read_back.ok()) {
        verdict = u"Verify failed: the tracker could not be read back";
    } else if (const auto found = mismatches(sent, w); found.empty()) {
        verdict = u"Verified: the tracker holds what was written";
    } else {
        verdict = u"Verify failed, the tracker holds other values:";
        for (const auto& m : found) {
            verdict += u"\r\n" + base::from_utf8(m.field) + u": written \"" + m.written +
                       u"\", read back \"" + m.read_back + u"\"";
        }
    }
    if (read_back.ok()) {
        if (auto text = not_sent_text(not_sent(sent, w)); !text.empty()) verdict += u"\r\n" + text;
    }
    w.show_status(write_status + u"\r\n" + verdict);
}

}  // namespace ornix::app
