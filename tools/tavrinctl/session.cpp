#include "session.h"

#include <plat/device_map.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace tavrinctl {
namespace {

constexpr int kBaud = 57600;
constexpr char kFailedToSetUp[] = "Failed to set up connection ";

bool SameDevice(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ea, eb;
  auto ca = std::filesystem::weakly_canonical(a, ea);
  auto cb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ca == cb;
}

}  // namespace

Session::~Session() { Close(); }

int Session::PortForDevice(std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(options_.device, ec)) {
    *error = "no such device: " + options_.device;
    return 0;
  }
  plat::EnsureDeviceMap();
  std::set<int> used;
  for (const auto& entry : plat::ListComPorts()) {
    if (SameDevice(entry.devicePath, options_.device)) return entry.number;
    used.insert(entry.number);
  }
  for (int n = 1; n <= plat::kMaxComPort; ++n) {
    if (used.count(n)) continue;
    if (!plat::MapComPort(n, options_.device)) break;
    temporary_ = true;
    return n;
  }
  *error = "no free COM number for " + options_.device;
  return 0;
}

int Session::Open() {
  const int messagesBefore = messages_.Count();
  int connected = 0;
  if (options_.portChoice == PortChoice::kScan) {
    connected = manager_.AutoScan();
    if (connected) port_ = manager_.Link().PortNumber();
  } else {
    if (options_.portChoice == PortChoice::kNumber) {
      port_ = options_.port;
    } else if (options_.portChoice == PortChoice::kDevice) {
      std::string error;
      port_ = PortForDevice(&error);
      if (!port_) {
        std::fprintf(stderr, "tavrinctl: %s\n", error.c_str());
        return kExitFailed;
      }
    } else {
      port_ = int(manager_.ComPort());
    }
    connected = manager_.Connect(port_, kBaud);
  }
  if (!connected) {
    // The manager's own message says it better when it gave one.
    if (messages_.Count() == messagesBefore) std::fprintf(stderr, "%s\n", kFailedToSetUp);
    return kExitFailed;
  }
  if (!temporary_) manager_.SaveComPort(uint32_t(port_));
  return kExitOk;
}

void Session::Close() {
  manager_.Disconnect();
  if (temporary_) {
    plat::UnmapComPort(port_);
    temporary_ = false;
  }
}

std::string Session::DevicePath() const {
  if (options_.portChoice == PortChoice::kDevice) return options_.device;
  return plat::DevicePathForCom(port_).value_or("");
}

}  // namespace tavrinctl
