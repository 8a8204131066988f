#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "programs/ornixcfg/context.h"

namespace ornix::app {
class MainWindow;
}

namespace ornix::programs {

// Applies "field=value" overrides through the input rules. Returns "" when all were taken,
// else the first refusal (the window may hold the earlier ones).
std::string apply_overrides(app::MainWindow& w, const std::vector<std::string>& assignments);

// The editor's fields as one JSON object, field -> value, in record order.
std::string fields_json(const app::MainWindow& w);

// The commands on fields: fields, edit, import, detect.
void register_field_commands(CLI::App& app, Context& context);

}  // namespace ornix::programs
