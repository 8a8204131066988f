#pragma once

#include <string>
#include <vector>

// The fixed lists the tracker's settings are chosen from. A record's digit is an item's place
// in its list (config/tables.h), and the window's combo boxes offer the same items.
namespace ornix::domain {

enum class List {
    none,
    ssid,
    hops,
    offset,
    ptt,
    path1,
    path2,
    path3,
    table,
    mode,
    alias,
    mic_e,
    servers,
    backlight,
    unit,
    ports,
};

// The items of a fixed list, as filled at start-up.
const std::vector<std::u16string>& list_items(List list);

}  // namespace ornix::domain
