#include "programming/dialogues.h"

namespace ornix::programming {

void install(app::Program&) {}

}  // namespace ornix::programming
