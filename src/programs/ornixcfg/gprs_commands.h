#pragma once

#include <CLI/CLI.hpp>

#include "programs/ornixcfg/context.h"

namespace ornix::programs {

// The commands of the GPRS SETUP page: gprs read, gprs write, and passcode.
void register_gprs_commands(CLI::App& app, Context& context);

}  // namespace ornix::programs
