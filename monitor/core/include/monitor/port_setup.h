// The monitor's port set-up, shared by the reader and merrow-decode.
#pragma once

#include <string>

#include <plat/serial_device.h>

namespace merrow {

// Opens path at baud, 8N1, reads returning at once with what is there, writes
// bounded by 10 ms a byte plus one second, DTR and RTS raised, both
// directions purged. 0 or an errno value.
int open_monitor_port(plat::SerialDevice& device, const std::string& path, int baud);

}  // namespace merrow
