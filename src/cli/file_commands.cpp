#include "cli/file_commands.h"

namespace ornix::cli {

void register_file_commands(CLI::App&, Context&) {}

}  // namespace ornix::cli
