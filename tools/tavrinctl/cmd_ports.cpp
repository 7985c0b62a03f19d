// ports: the device map, one COM number per line: its device, the kernel's
// name for it when the map names it by a lasting link (/dev/serial/by-id),
// and what stands in the way of opening it.
#include "commands.h"

#include <plat/device_map.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace tavrinctl {

int RunPorts(CommandContext& context) {
  if (AsksForHelp(context.options.args)) {
    std::printf(
        "usage: tavrinctl ports\n"
        "Lists the device map, one COM number per line: its device, the kernel's name\n"
        "for it when that differs, and \"(absent)\" or \"(permission denied)\" when it\n"
        "cannot be opened. Needs no receiver.\n");
    return kExitOk;
  }
  plat::EnsureDeviceMap();
  for (const auto& entry : plat::ListComPorts()) {
    std::string line = "COM" + std::to_string(entry.number) + "\t" + entry.devicePath;
    if (!entry.kernelPath.empty()) line += "\t" + entry.kernelPath;
    std::error_code ec;
    if (!std::filesystem::exists(entry.devicePath, ec)) line += "\t(absent)";
    else if (::access(entry.devicePath.c_str(), R_OK | W_OK) != 0) line += "\t(permission denied)";
    if (entry.ownerPid) line += "\t(this run of process " + std::to_string(entry.ownerPid) + ")";
    std::printf("%s\n", line.c_str());
  }
  return kExitOk;
}

}  // namespace tavrinctl
