#include <monitor/startup.h>

#include <plat/registry.h>

namespace merrow {

int stored_com_port() {
  const auto key = plat::RegKey::Open(kOptionsKey);
  if (!key) return 1;
  const auto value = key->QueryDword(kComPortValue);
  if (!value) return 1;
  return static_cast<int>(*value & 0xFFFF);
}

bool open_stored_port(SerialLink& link, const std::function<void(uint32_t)>& wait) {
  const int port = stored_com_port();
  for (int attempt = 1; attempt <= kStartupAttempts; ++attempt) {
    if (link.open(port, kMonitorBaud, 0)) return true;
    if (attempt < kStartupAttempts && wait) wait(kStartupRetryMs);
  }
  return false;
}

}  // namespace merrow
