#pragma once

#include <CLI/CLI.hpp>

#include "programs/ornixcfg/context.h"

namespace ornix::programs {

// The commands on configuration files: defaults, show, diff.
void register_file_commands(CLI::App& app, Context& context);

}  // namespace ornix::programs
