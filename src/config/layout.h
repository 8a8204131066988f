#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ornix::app {
class MainWindow;
}

// The records as the tracker and a configuration file carry them: one row per record.
namespace ornix::config {

// The check a record must pass before a write sends it: the message to show, or nullopt.
using RecordCheck = std::optional<std::u16string> (*)(const app::MainWindow&);

struct RecordLayout {
    int key;
    bool written;  // a write sends it (in table order)
    bool filed;    // a configuration file holds it (in key order)
    // The tracker's time to take the record after it was sent, in ms.
    std::uint32_t pause_ms = 200;
    // A switch sent as 0 needs no time.
    bool pause_only_when_set = false;
    RecordCheck check = nullptr;

    // The pause after the record's writes were sent.
    std::uint32_t pause_after(const std::vector<std::u16string>& writes) const;
};

// Every record a write sends, in the order it sends them, then those only a file holds.
std::span<const RecordLayout> record_layouts();

// The rows a write sends, in order; the keys a configuration file holds, in order.
std::vector<const RecordLayout*> write_order();
std::vector<int> file_order();

}  // namespace ornix::config
