#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "domain/records/field_io.h"
#include "programs/ornixcfg/context.h"

namespace ornix::programs {

// Applies "field=value" overrides through the input rules. Returns "" when all were taken,
// else the first refusal (the fields may hold the earlier ones).
std::string apply_overrides(domain::FieldIo& io, const std::vector<std::string>& assignments);

// The fields as one JSON object, field -> typed value, in record order.
std::string fields_json(const domain::FieldIo& io);

// The commands on fields: fields, edit, import, detect.
void register_field_commands(CLI::App& app, Context& context);

}  // namespace ornix::programs
