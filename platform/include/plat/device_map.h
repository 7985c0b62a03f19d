// The programs speak of "COM%d". A device map turns a COM number into a
// device path: the folder <machine root>/dosdevices holds entries com1 ...
// com255, each a symbolic link to a device (/dev/rfcomm0, /dev/ttyUSB0, a
// pseudo-terminal ...). When no map exists it is created from the serial
// devices present.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {

inline constexpr int kMaxComPort = 255;

struct ComPortEntry {
  int number = 0;           // 1 ... 255
  std::string devicePath;   // where the link points (may not exist)
};

std::filesystem::path DeviceMapDir();
// Creates the map from the serial devices present, when it does not exist yet.
void EnsureDeviceMap();
// The entries of the map in number order, including ones that point at nothing.
std::vector<ComPortEntry> ListComPorts();
// The device behind COMn, when the map has an entry for it.
std::optional<std::string> DevicePathForCom(int number);
// Whether COMn is mapped and its device exists now.
bool ComPortPresent(int number);
// Enters (or replaces) COMn -> devicePath. False for a number out of 1..255.
bool MapComPort(int number, const std::string& devicePath);
bool UnmapComPort(int number);

}  // namespace plat
