#pragma once

#include <vector>

#include "base/platform/host.h"

namespace ornix::hosts {

// The COM ports present, without opening any: the serial devices Plug and Play knows, with
// what it tells of each ("USB-SERIAL CH340", the maker, a USB serial number), then every other
// COMn name the system defines (ports without a device interface, such as wine's mapped ports).
// In natural order (COM2 before COM10).
std::vector<base::PortInfo> list_com_ports();

}  // namespace ornix::hosts
