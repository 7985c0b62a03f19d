// What the indicator beside the port says: receiving, silent, gone or off.
#pragma once

#include <string>

namespace merrow {

enum class PortHealth {
  Receiving,  // open, data within the last 5 s
  NoData,     // open, but nothing for 5 s
  Missing,    // the port's device is gone from the system
  Failed,     // the device is there but the port could not be opened
};

struct PortFacts {
  bool open = false;           // the link holds the port
  bool deviceOpen = false;     // the reader has the device open right now
  bool devicePresent = false;  // the system lists the port
  bool dataFlowing = false;    // data within the last 5 s
};

PortHealth port_health(const PortFacts& facts);
bool healthy(PortHealth health);
// "COM5", "No data", "COM5 missing", "COM5 failed".
std::string port_health_text(PortHealth health, int port);

}  // namespace merrow
