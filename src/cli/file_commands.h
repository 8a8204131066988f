#pragma once

#include <CLI/CLI.hpp>

#include "cli/context.h"

namespace ornix::cli {

// The commands on configuration files: defaults, show, diff.
void register_file_commands(CLI::App& app, Context& context);

}  // namespace ornix::cli
