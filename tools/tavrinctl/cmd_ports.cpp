// ports: the device map, one COM number and its device per line.
#include "commands.h"

#include <plat/device_map.h>

#include <cstdio>
#include <filesystem>

namespace tavrinctl {

int RunPorts(CommandContext&) {
  plat::EnsureDeviceMap();
  for (const auto& entry : plat::ListComPorts()) {
    std::error_code ec;
    const bool present = std::filesystem::exists(entry.devicePath, ec);
    std::printf("COM%d\t%s%s\n", entry.number, entry.devicePath.c_str(), present ? "" : "\t(absent)");
  }
  return kExitOk;
}

}  // namespace tavrinctl
