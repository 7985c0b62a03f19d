#include <datalog/virtual_ports.h>

#include <plat/registry.h>

namespace datalog {

int DiscoverVirtualPorts(VirtualPorts* ports) {
  if (!ports) return 0;
  ports->feedPort = -1;
  ports->mapPort = -1;
  auto key = plat::RegKey::Open(kVirtualPortsKey);
  if (!key) return 0;
  // The values are DWORDs read into signed numbers: 0xFFFFFFFF is -1.
  if (auto v = key->QueryDword(kFeedPortValue)) ports->feedPort = static_cast<int32_t>(*v);
  if (auto v = key->QueryDword(kMapPortValue)) ports->mapPort = static_cast<int32_t>(*v);
  return ports->feedPort >= 0 && ports->mapPort >= 0 ? 1 : 0;
}

}  // namespace datalog
