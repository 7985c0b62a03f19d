#include <plat/device_map.h>

#include <plat/machine.h>

#include "device_map_entry.h"

#include <algorithm>
#include <map>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {
namespace {

// The serial devices a user expects to see: Bluetooth serial links first,
// then USB adapters and modems. A USB device is named by its by-id link when
// it has one: that name survives unplugging, the ttyUSBn number does not.
std::vector<std::string> SerialDevicesPresent(const fs::path& devices) {
  std::map<fs::path, fs::path> stableName;  // kernel path -> by-id link
  std::error_code ec;
  const fs::path byId = devices / "serial" / "by-id";
  for (const auto& e : fs::directory_iterator(byId, ec)) {
    std::error_code lec;
    fs::path target = fs::read_symlink(e.path(), lec);
    if (lec) continue;
    fs::path kernel = devmap::ResolveLink(e.path(), target);
    auto [it, fresh] = stableName.emplace(kernel, e.path());
    // Several links for one device: the first in name order, every time.
    if (!fresh && e.path() < it->second) it->second = e.path();
  }
  std::vector<std::string> found;
  for (const char* prefix : {"rfcomm", "ttyUSB", "ttyACM"}) {
    std::vector<fs::path> group;
    for (const auto& e : fs::directory_iterator(devices, ec)) {
      std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0) group.push_back(e.path());
    }
    std::sort(group.begin(), group.end());
    for (const auto& device : group) {
      auto stable = stableName.find(device.lexically_normal());
      found.push_back(stable != stableName.end() ? stable->second.string() : device.string());
    }
  }
  return found;
}

// The entry's target as an absolute path; nullopt when it is no link.
std::optional<std::string> EntryTarget(const fs::path& entry) {
  std::error_code ec;
  fs::path target = fs::read_symlink(entry, ec);
  if (ec) return std::nullopt;
  return devmap::ResolveLink(entry, target).string();
}

}  // namespace

fs::path DeviceMapDir() { return MachineRoot() / "dosdevices"; }

void EnsureDeviceMap() { EnsureDeviceMapFrom("/dev"); }

void EnsureDeviceMapFrom(const fs::path& devices) {
  std::error_code ec;
  fs::path dir = DeviceMapDir();
  if (fs::exists(dir, ec)) {
    RemoveStaleComPorts();
    return;
  }
  fs::create_directories(dir, ec);
  if (ec) return;
  int number = 1;
  for (const auto& device : SerialDevicesPresent(devices)) {
    if (number > kMaxComPort) break;
    MapComPort(number++, device);
  }
}

std::vector<ComPortEntry> ListComPorts() {
  std::vector<ComPortEntry> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(DeviceMapDir(), ec)) {
    int n = devmap::EntryNumber(e.path().filename().string());
    if (!n) continue;
    auto target = EntryTarget(e.path());
    if (!target) continue;
    ComPortEntry entry{n, *target, {}, 0};
    std::error_code cec;
    fs::path kernel = fs::canonical(*target, cec);
    if (!cec && kernel != *target) entry.kernelPath = kernel.string();
    if (auto owner = devmap::ReadOwner(devmap::MarkerPath(n))) entry.ownerPid = owner->pid;
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(),
            [](const ComPortEntry& a, const ComPortEntry& b) { return a.number < b.number; });
  return out;
}

std::optional<std::string> DevicePathForCom(int number) {
  if (number < 1 || number > kMaxComPort) return std::nullopt;
  return EntryTarget(devmap::EntryPath(number));
}

bool ComPortPresent(int number) {
  auto path = DevicePathForCom(number);
  std::error_code ec;
  return path && fs::exists(*path, ec);
}

uint64_t ComPortEntryStamp(int number) {
  if (number < 1 || number > kMaxComPort) return 0;
  // MapComPort puts a new link in place by a rename: a new inode each time.
  struct stat entry {};
  if (::lstat(devmap::EntryPath(number).c_str(), &entry) != 0) return 0;
  return static_cast<uint64_t>(entry.st_ino);
}

bool MapComPort(int number, const std::string& devicePath) {
  if (number < 1 || number > kMaxComPort || devicePath.empty()) return false;
  std::error_code ec;
  fs::create_directories(DeviceMapDir(), ec);
  fs::path entry = devmap::EntryPath(number);
  // Replace through a temporary link and a rename, so a reader never sees
  // the entry missing.
  fs::path temp = entry;
  temp += ".new" + std::to_string(::getpid());
  fs::remove(temp, ec);
  fs::create_symlink(devmap::AbsoluteFromWorkingDir(devicePath), temp, ec);
  if (ec) return false;
  fs::rename(temp, entry, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  // Entered on purpose, the entry now lasts beyond the run that made it.
  fs::remove(devmap::MarkerPath(number), ec);
  return true;
}

bool UnmapComPort(int number) {
  if (number < 1 || number > kMaxComPort) return false;
  std::error_code ec;
  bool removed = fs::remove(devmap::EntryPath(number), ec);
  fs::remove(devmap::MarkerPath(number), ec);
  return removed;
}

}  // namespace plat
