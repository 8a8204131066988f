/*
 * Keeps, in one table, what is particular to each record's transfer: whether it is sent or filed,
 * what must hold before sending, and how long to wait afterwards. The order of the rows is itself
 * data, since write_order hands them out as they stand while file_order sorts the keys. The checks
 * look at the window's fields, and pause_after looks at the text that was actually sent.
 */
#include "config/layout.h"

#include <algorithm>
#include <array>

#include "config/records.h"

namespace ornix::config {

namespace {

// A row has room for one check, so the two that concern record 1 are joined here. If both fail,
// only the callsign message is returned.
std::optional<std::u16string> check_station(const app::MainWindow& w) {
    if (auto message = check_callsign(w)) return message;
    return check_ssid(w);
}

// RecordCheck is a plain function pointer and cannot carry a path number, so each path gets its
// own captureless lambda. Index 0 stands for path 1.
constexpr RecordCheck kPathChecks[] = {
    [](const app::MainWindow& w) { return check_path(w, 1); },
    [](const app::MainWindow& w) { return check_path(w, 2); },
    [](const app::MainWindow& w) { return check_path(w, 3); },
};

// Moving a row changes the order of sending but not that of the file. A row without pause_ms waits
// the default 200 ms.
constexpr std::array kLayouts = {
    RecordLayout{.key = 1, .written = true, .filed = true, .check = check_station},
    RecordLayout{.key = 2, .written = true, .filed = true},
    RecordLayout{.key = 6, .written = true, .filed = true},
    RecordLayout{.key = 4, .written = true, .filed = true},
    RecordLayout{.key = 3, .written = true, .filed = true},
    RecordLayout{.key = 7, .written = true, .filed = true},
    RecordLayout{.key = 8, .written = true, .filed = true, .check = check_delay},
    RecordLayout{.key = 9, .written = true, .filed = true, .pause_ms = 500},
    RecordLayout{.key = 10, .written = true, .filed = true, .pause_ms = 500},
    RecordLayout{.key = 12, .written = true, .filed = true},
    RecordLayout{.key = 13, .written = true, .filed = true},
    RecordLayout{
        .key = 14, .written = true, .filed = true, .pause_ms = 300, .check = check_offsets},
    RecordLayout{.key = 15, .written = true, .filed = true},
    RecordLayout{.key = 16, .written = true, .filed = true, .check = check_frequency},
    RecordLayout{.key = 17, .written = true, .filed = true},
    RecordLayout{.key = 18, .written = true, .filed = true, .pause_ms = 300},
    RecordLayout{.key = 19, .written = true, .filed = true},
    RecordLayout{.key = 20, .written = true, .filed = true},
    RecordLayout{.key = 21, .written = true, .filed = true, .pause_ms = 50},
    RecordLayout{.key = 22, .written = true, .filed = true, .pause_ms = 50},
    RecordLayout{
        .key = 23, .written = true, .filed = true, .pause_ms = 50, .pause_only_when_set = true},
    RecordLayout{
        .key = 24, .written = true, .filed = true, .pause_ms = 50, .pause_only_when_set = true},
    RecordLayout{
        .key = 25, .written = true, .filed = true, .pause_ms = 50, .check = kPathChecks[0]},
    RecordLayout{
        .key = 26, .written = true, .filed = true, .pause_ms = 50, .check = kPathChecks[1]},
    RecordLayout{
        .key = 27, .written = true, .filed = true, .pause_ms = 50, .check = kPathChecks[2]},
    RecordLayout{.key = 28, .written = true, .filed = true, .pause_ms = 500},
    // The GPRS page's records: the module takes them, not the tracker.
    RecordLayout{.key = 29, .written = false, .filed = true},
    RecordLayout{.key = 30, .written = false, .filed = true},
    RecordLayout{.key = 31, .written = false, .filed = true},
};

}  // namespace

// Character 3 is the first one after the key and "=": "23=1" gives the 50 ms pause, "23=0" gives
// 0. Rows with pause_only_when_set need at least one write here, with its key in front; for the
// other rows the list is not looked at and may be empty.
std::uint32_t RecordLayout::pause_after(const std::vector<std::u16string>& writes) const {
    if (pause_only_when_set && writes.front().substr(3, 1) != u"1") return 0;
    return pause_ms;
}

std::span<const RecordLayout> record_layouts() {
    return kLayouts;
}

// The pointers lead into the static table, so they stay valid and must not be deleted.
std::vector<const RecordLayout*> write_order() {
    std::vector<const RecordLayout*> rows;
    for (const RecordLayout& row : kLayouts) {
        if (row.written) rows.push_back(&row);
    }
    return rows;
}

std::vector<int> file_order() {
    std::vector<int> keys;
    for (const RecordLayout& row : kLayouts) {
        if (row.filed) keys.push_back(row.key);
    }
    // The table stands in sending order, so its first keys 1, 2, 6, 4, 3, 7 come out as 1, 2, 3,
    // 4, 6, 7.
    std::ranges::sort(keys);
    return keys;
}

}  // namespace ornix::config
