#pragma once

#include <CLI/CLI.hpp>

#include "cli/context.h"

namespace ornix::cli {

// The commands of the GPRS SETUP page: gprs read, gprs write, and passcode.
void register_gprs_commands(CLI::App& app, Context& context);

}  // namespace ornix::cli
