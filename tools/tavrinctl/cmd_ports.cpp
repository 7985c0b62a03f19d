// ports: the device map, one COM number per line: its device, the kernel's
// name for it when the map names it by a lasting link (/dev/serial/by-id),
// and what stands in the way of opening it.
#include "commands.h"

#include <plat/device_map.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

namespace tavrinctl {
namespace {

// An empty map is no failure of the listing, but a user who asks has a
// receiver in mind: say where its port comes from.
void NoPortFound(std::ostream& err) {
  const std::string map = plat::DeviceMapDir().string();
  err << "tavrinctl: no serial port found: the device map (" << map << ") is empty.\n"
      << "A Bluetooth receiver gets a port once its serial profile is bound, for example\n"
      << "  sudo rfcomm bind 0 00:11:22:33:44:55 1      (gives /dev/rfcomm0)\n"
      << "and a USB receiver when it is plugged in (/dev/ttyUSB0 or /dev/ttyACM0).\n"
      << "Enter the device as a COM number with\n"
      << "  ln -s /dev/rfcomm0 " << map << "/com1\n"
      << "or name it for one run with tavrinctl --device PATH.\n";
}

int RunPorts(cli::Call& call) {
  plat::EnsureDeviceMap();
  const auto entries = plat::ListComPorts();
  if (entries.empty()) NoPortFound(call.err());
  for (const auto& entry : entries) {
    std::string line = "COM" + std::to_string(entry.number) + "\t" + entry.devicePath;
    if (!entry.kernelPath.empty()) line += "\t" + entry.kernelPath;
    std::error_code ec;
    if (!std::filesystem::exists(entry.devicePath, ec)) line += "\t(absent)";
    else if (::access(entry.devicePath.c_str(), R_OK | W_OK) != 0) line += "\t(permission denied)";
    if (entry.ownerPid) line += "\t(this run of process " + std::to_string(entry.ownerPid) + ")";
    call.out() << line << '\n';
  }
  return kExitOk;
}

}  // namespace

cli::Command PortsCommand() {
  cli::Command command;
  command.name = "ports";
  command.synopsis = "ports";
  command.summary = "list the device map: COM number and device";
  command.help =
      "Lists the device map, one COM number per line: its device, the kernel's name\n"
      "for it when that differs, and \"(absent)\" or \"(permission denied)\" when it\n"
      "cannot be opened. With an empty map it says on standard error how a receiver\n"
      "gets a port. Needs no receiver.\n";
  command.run = RunPorts;
  return command;
}

}  // namespace tavrinctl
