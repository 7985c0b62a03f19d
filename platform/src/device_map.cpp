#include <plat/device_map.h>

#include <plat/machine.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {
namespace {

// Entry names are "com1" ... "com255"; anything else in the folder is ignored.
int EntryNumber(const std::string& name) {
  if (name.size() < 4 || name.size() > 6) return 0;
  if ((name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm') return 0;
  int n = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  if (name[3] == '0') return 0;
  return n >= 1 && n <= kMaxComPort ? n : 0;
}

// The serial devices a user expects to see: Bluetooth serial links first,
// then USB adapters and modems.
std::vector<std::string> SerialDevicesPresent() {
  std::vector<std::string> found;
  for (const char* prefix : {"rfcomm", "ttyUSB", "ttyACM"}) {
    std::vector<std::string> group;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev", ec)) {
      std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0) group.push_back(e.path().string());
    }
    std::sort(group.begin(), group.end());
    found.insert(found.end(), group.begin(), group.end());
  }
  return found;
}

}  // namespace

fs::path DeviceMapDir() { return MachineRoot() / "dosdevices"; }

void EnsureDeviceMap() {
  std::error_code ec;
  fs::path dir = DeviceMapDir();
  if (fs::exists(dir, ec)) return;
  fs::create_directories(dir, ec);
  if (ec) return;
  int number = 1;
  for (const auto& device : SerialDevicesPresent()) {
    if (number > kMaxComPort) break;
    MapComPort(number++, device);
  }
}

std::vector<ComPortEntry> ListComPorts() {
  std::vector<ComPortEntry> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(DeviceMapDir(), ec)) {
    int n = EntryNumber(e.path().filename().string());
    if (!n) continue;
    std::error_code lec;
    fs::path target = fs::read_symlink(e.path(), lec);
    if (lec) continue;
    out.push_back({n, target.string()});
  }
  std::sort(out.begin(), out.end(),
            [](const ComPortEntry& a, const ComPortEntry& b) { return a.number < b.number; });
  return out;
}

std::optional<std::string> DevicePathForCom(int number) {
  if (number < 1 || number > kMaxComPort) return std::nullopt;
  std::error_code ec;
  fs::path target = fs::read_symlink(DeviceMapDir() / ("com" + std::to_string(number)), ec);
  if (ec) return std::nullopt;
  return target.string();
}

bool ComPortPresent(int number) {
  auto path = DevicePathForCom(number);
  std::error_code ec;
  return path && fs::exists(*path, ec);
}

bool MapComPort(int number, const std::string& devicePath) {
  if (number < 1 || number > kMaxComPort || devicePath.empty()) return false;
  std::error_code ec;
  fs::create_directories(DeviceMapDir(), ec);
  fs::path entry = DeviceMapDir() / ("com" + std::to_string(number));
  // Replace through a temporary link and a rename, so a reader never sees
  // the entry missing.
  fs::path temp = entry;
  temp += ".new" + std::to_string(::getpid());
  fs::remove(temp, ec);
  fs::create_symlink(devicePath, temp, ec);
  if (ec) return false;
  fs::rename(temp, entry, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool UnmapComPort(int number) {
  if (number < 1 || number > kMaxComPort) return false;
  std::error_code ec;
  return fs::remove(DeviceMapDir() / ("com" + std::to_string(number)), ec);
}

}  // namespace plat
