#include "programming/verify.h"

#include "config/layout.h"
#include "config/records.h"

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
        if (stored == line) continue;
        const std::size_t before = found.size();
        for (const auto& [written, read] : files::differing(sent.fields, fields)) {
            if (written.record == key)
                found.push_back({written.control, written.field, read.field});
        }
        if (found.size() == before) {
            found.push_back({"record " + std::to_string(100 + key).substr(1), line.value_or(u""),
                             stored.value_or(u"")});
        }
    }
    return found;
}

}  // namespace ornix::programming
