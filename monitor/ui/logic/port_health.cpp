#include <monitor/logic/port_health.h>

#include <monitor/logic/text_format.h>

namespace merrow {

PortHealth port_health(const PortFacts& f) {
  if (!f.devicePresent) return PortHealth::Missing;
  // The reader reopens a port that failed under it while the device is
  // there; until it has, the port is not receiving.
  if (!f.open || !f.deviceOpen) return PortHealth::Failed;
  return f.dataFlowing ? PortHealth::Receiving : PortHealth::NoData;
}

bool healthy(PortHealth health) { return health == PortHealth::Receiving; }

std::string port_health_text(PortHealth health, int port) {
  switch (health) {
    case PortHealth::Receiving: return format_text("COM%d", port);
    case PortHealth::NoData: return "No data";
    case PortHealth::Missing: return format_text("COM%d missing", port);
    case PortHealth::Failed: return format_text("COM%d failed", port);
  }
  return {};
}

}  // namespace merrow
