/*
 * Reads and writes the monitor's chosen source in the registry and opens it at startup. A network
 * source text stored under the monitor options key wins; otherwise the COM port number from the
 * options key is used, port 1 when none is stored. store_source writes the name for a network
 * source and deletes it for anything else, so the next start falls back to the port.
 */
#include <monitor/startup.h>

#include <plat/registry.h>

namespace merrow {

int stored_com_port() {
  const auto key = plat::RegKey::Open(kOptionsKey);
  if (!key) return 1;
  const auto value = key->QueryDword(kComPortValue);
  if (!value) return 1;
  // Only the low 16 bits count: a stored 0x10003 gives port 3.
  return static_cast<int>(*value & 0xFFFF);
}

SourceAddress stored_source() {
  if (const auto key = plat::RegKey::Open(kMonitorOptionsKey)) {
    if (const auto text = key->QueryString(kNetworkSourceValue)) {
      if (const auto network = parse_network_source(*text)) return *network;
    }
  }
  SourceAddress port;
  port.kind = SourceKind::Port;
  port.port = stored_com_port();
  return port;
}

bool store_source(const SourceAddress& source) {
  if (!source.network()) {
    auto key = plat::RegKey::Open(kMonitorOptionsKey);
    // No stored value means nothing to delete, which counts as success.
    if (!key || !key->QueryString(kNetworkSourceValue)) return true;
    return key->DeleteValue(kNetworkSourceValue);
  }
  auto key = plat::RegKey::Create(kMonitorOptionsKey);
  return key && key->SetString(kNetworkSourceValue, source_name(source));
}

bool open_stored_port(SerialLink& link, const std::function<void(uint32_t)>& wait) {
  const SourceAddress source = stored_source();
  // Without a wait callback the attempts run back to back.
  for (int attempt = 1; attempt <= kStartupAttempts; ++attempt) {
    if (link.open_source(source, kMonitorBaud)) return true;
    if (attempt < kStartupAttempts && wait) wait(kStartupRetryMs);
  }
  return false;
}

}  // namespace merrow
