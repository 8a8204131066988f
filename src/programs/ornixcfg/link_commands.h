#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "programs/ornixcfg/context.h"

namespace ornix::programs {

// The check of every --port: "" when the value is taken (a relative path made absolute),
// else what is wrong with it.
std::string check_port(std::string& port);

// The one --port option of every command that opens the port: required, checked and, for a
// relative path, made absolute before it is stored.
void add_port_option(CLI::App& command, std::string& port);

// The commands on the tracker's serial link: ports, read, write, simulate.
void register_link_commands(CLI::App& app, Context& context);

}  // namespace ornix::programs
