#include "gprs/gprs_page.h"

namespace ornix::gprs {

void install(app::Program&) {}

}  // namespace ornix::gprs
