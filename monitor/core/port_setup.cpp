#include <monitor/port_setup.h>

#include <cerrno>

namespace merrow {

int open_monitor_port(plat::SerialDevice& device, const std::string& path, int baud) {
  if (baud <= 0) return EINVAL;
  int rc = device.Open(path);
  if (rc != 0) return rc;
  rc = device.SetLine(static_cast<uint32_t>(baud));
  if (rc != 0) {
    device.Close();
    return rc;
  }
  plat::CommTimeouts timeouts;
  timeouts.readInterval = plat::kMaxDword;
  timeouts.writeTotalMultiplier = 10;
  timeouts.writeTotalConstant = 1000;
  device.SetTimeouts(timeouts);
  // A port without modem lines (a pseudo-terminal) refuses these; it still works.
  device.SetDtr(true);
  device.SetRts(true);
  device.Purge(true, true);
  return 0;
}

}  // namespace merrow
