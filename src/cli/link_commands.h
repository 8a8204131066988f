#pragma once

#include <CLI/CLI.hpp>

#include "cli/context.h"

namespace ornix::cli {

// The commands on the tracker's serial link: ports, read, write, simulate.
void register_link_commands(CLI::App& app, Context& context);

}  // namespace ornix::cli
