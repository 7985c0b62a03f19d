// Where the pair of linked serial ports of the map feed is: the feed writes
// to the first port, the map application reads the second. The pair's
// creator names both port numbers in the registry.
#pragma once

#include <cstdint>

namespace datalog {

inline constexpr char kVirtualPortsKey[] = "SYSTEM\\CurrentControlSet\\Services\\Portwick\\Parameters";
inline constexpr char kFeedPortValue[] = "VirtSerial1";
inline constexpr char kMapPortValue[] = "VirtSerial2";

struct VirtualPorts {
  int feedPort = -1;
  int mapPort = -1;
};

// Reads the two port numbers. 1 when the key opened and both are 0 or
// more, 0 otherwise (a value missing or above 2^31 counts as -1).
int DiscoverVirtualPorts(VirtualPorts* ports);

}  // namespace datalog
