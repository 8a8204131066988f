#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/files/settings_listing.h"
#include "app/window/main_window.h"
#include "base/platform/text.h"

namespace ornix::test {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Every setting control's state, for comparing two windows.
inline Settings settings_of(const app::MainWindow& w) {
    Settings out;
    for (const auto& v : app::setting_values(w)) {
        out.emplace_back(v.control, base::to_utf8(v.field));
    }
    return out;
}

// The controls whose states differ, "callsign: A / B", for readable failures.
inline std::vector<std::string> differences(const Settings& a, const Settings& b) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) out.push_back(a[i].first + ": " + a[i].second + " / " + b[i].second);
    }
    return out;
}

}  // namespace ornix::test
