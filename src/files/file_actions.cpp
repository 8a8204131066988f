/*
 * Accepts the program and returns at once, leaving it as it was.
 */
#include "files/file_actions.h"

namespace ornix::files {

void install(app::Program&) {}

}  // namespace ornix::files
