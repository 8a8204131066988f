#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "programs/ornixcfg/context.h"

namespace ornix::programs {

// The check of every --port: "" when the value is taken (a relative path made absolute),
// else what is wrong with it.
std::string check_port(std::string& port);

// The one --port option of every command that opens the port: checked and, for a relative
// path, made absolute before it is stored; and --prefix-port beside it.
void add_port_option(CLI::App& command, std::string& port);

// The port a command opens: --port as given, else the one kept in the port settings file,
// which every read and write stores. Without either, or with a kept value that is no port,
// nothing after the error said. With --prefix-port, from here on every line on standard error
// begins with the port.
std::optional<std::string> command_port(const Context& context, const std::string& given);

// The commands on the tracker's serial link: ports, read, write, simulate.
void register_link_commands(CLI::App& app, Context& context);

}  // namespace ornix::programs
