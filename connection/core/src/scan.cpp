// The scan, on the owner's thread: tries every port the system lists, in its order, at 57600.
#include <connection/connection_manager.h>

#include <plat/registry.h>

namespace connection {
namespace {

// The number after the first three characters of the value's data ("COM7"
// gives 7); 0 when there is none.
int PortFromSerialCommData(const std::string& data) {
  if (data.size() <= 3) return 0;
  int port = 0;
  for (size_t i = 3; i < data.size() && data[i] >= '0' && data[i] <= '9'; ++i) {
    port = port * 10 + (data[i] - '0');
    if (port > 0xFFFF) return 0;
  }
  return port;
}

}  // namespace

int CConnectionManager::ScanPorts() {
  auto key = plat::RegKey::Open(plat::kSerialCommKey);
  if (!key) return 0;
  for (size_t index = 0; !Cancelled(); ++index) {
    auto value = key->EnumValue(index);
    if (!value) break;
    if (value->isDword) continue;
    const int port = PortFromSerialCommData(value->text);
    if (port <= 0) continue;
    // Opening clears an abort, so the cancel flag is looked at after it.
    if (link_.OpenPort(kScanBaud, port) != 0 || Cancelled()) continue;
    // Only a port that talks is worth the login; a silent one stays open
    // until the next OpenPort closes it.
    uint8_t first = 0;
    if (link_.ReadBytes(&first, 1) != 0 || Cancelled()) continue;
    if (LoginDevice() && !Cancelled()) return 1;
    DisconnectOnLink();
  }
  return 0;
}

}  // namespace connection
