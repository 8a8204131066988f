/*
 * Checks a write by comparing what was sent with what the window holds after a read-back. The sent
 * snapshot has to be taken before the read, because the read fills the same window. Encoded record
 * lines decide whether something differs; the field values then serve to name it.
 */
#include "programming/verify.h"

#include "app/program.h"
#include "config/layout.h"
#include "link/port_settings.h"
#include "platform/text.h"

namespace ornix::programming {

SentConfiguration sent_configuration(const app::MainWindow& w) {
    SentConfiguration sent{{}, files::setting_values(w)};
    for (const config::RecordLayout* row : config::write_order()) {
        sent.records[row->key] = config::record_line(w, row->key, config::Form::tracker);
    }
    return sent;
}

std::vector<Mismatch> mismatches(const SentConfiguration& sent, const app::MainWindow& read_back) {
    const auto fields = files::setting_values(read_back);
    std::vector<Mismatch> found;
    for (const auto& [key, line] : sent.records) {
        const auto stored = config::record_line(read_back, key, config::Form::tracker);
        // The encoded line decides: a field difference that leaves it unchanged is not reported.
        if (stored == line) continue;
        const std::size_t before = found.size();
        for (const auto& [written, read] : files::differing(sent.fields, fields)) {
            if (written.record == key)
                found.push_back({written.control, written.field, read.field});
        }
        // The lines differ but no field of this record does, so the whole lines are shown. Adding
        // 100 and dropping the first digit pads the key: 5 gives "105", then "05".
        if (found.size() == before) {
            found.push_back({"record " + std::to_string(100 + key).substr(1), line.value_or(u""),
                             stored.value_or(u"")});
        }
    }
    return found;
}

namespace {

constexpr std::u16string_view kSection = u"Options";
constexpr std::u16string_view kVerifyKey = u"VerifyAfterWrite";

std::filesystem::path own_settings_file(const app::Program& p) {
    return p.settings_folder / "ornix-config.ini";
}

}  // namespace

bool verify_after_write(const app::Program& p) {
    // Any value other than exactly "1" counts as off.
    return link::ReadINI(kSection, kVerifyKey, own_settings_file(p)) == u"1";
}

void set_verify_after_write(app::Program& p, bool on) {
    link::WriteINI(kSection, kVerifyKey, on ? u"1" : u"0", own_settings_file(p));
}

void read_back_and_report(app::Program& p, const SentConfiguration& sent) {
    app::MainWindow& w = p.window;
    // Kept before the click because a read reports on the status line too; it is shown again above
    // the verdict.
    const std::u16string write_status = w.status_line.caption();
    // The read runs inside this click, so its outcome can be checked right after.
    w.read_button.click();
    std::u16string verdict;
    if (!p.last_outcome || !p.last_outcome->ok()) {
        verdict = u"Verify failed: the tracker could not be read back";
    } else if (const auto found = mismatches(sent, w); found.empty()) {
        verdict = u"Verified: the tracker holds what was written";
    } else {
        verdict = u"Verify failed, the tracker holds other values:";
        for (const auto& m : found) {
            verdict += u"\r\n" + platform::from_utf8(m.field) + u": written \"" + m.written +
                       u"\", read back \"" + m.read_back + u"\"";
        }
    }
    w.show_status(write_status + u"\r\n" + verdict);
}

}  // namespace ornix::programming
