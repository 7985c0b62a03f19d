/*
 * Creates a pair of linked pseudo-terminals by starting a helper program, gives them two free COM
 * numbers in the device map, and stores the numbers under the virtual ports registry key. An
 * exclusive flock on a lock file in the pair folder allows one pair per machine. Create takes the
 * lock first, clears leftovers, starts the helper and waits for its two links; only then does it
 * map and register the ports. Remove, also run by the destructor, undoes these steps and drops the
 * lock.
 */
#include <datalog/virtual_pair.h>

#include <datalog/virtual_ports.h>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <plat/registry.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace datalog {
namespace {

constexpr int kTerminalWaitMs = 5000;

fs::path FeedLink() { return VirtualPair::Folder() / "feed"; }
fs::path MapLink() { return VirtualPair::Folder() / "map"; }
fs::path LockFile() { return VirtualPair::Folder() / "lock"; }

// The trailing '/' keeps a sibling folder whose name merely starts the same way from matching.
bool LeadsIntoFolder(const std::string& devicePath) {
  const std::string folder = VirtualPair::Folder().string() + "/";
  return devicePath.rfind(folder, 0) == 0;
}

// The first two numbers without an entry in the device map.
bool TwoFreePorts(int* first, int* second) {
  std::set<int> used;
  for (const auto& entry : plat::ListComPorts()) used.insert(entry.number);
  int found[2] = {0, 0};
  int n = 0;
  for (int port = 1; port <= plat::kMaxComPort && n < 2; ++port)
    if (!used.count(port)) found[n++] = port;
  if (n < 2) return false;
  *first = found[0];
  *second = found[1];
  return true;
}

// Deletes the value when it still names this port.
void DeletePortValue(plat::RegKey& key, const char* name, int port) {
  // The number is compared first, so a value that now names another port is kept.
  auto value = key.QueryDword(name);
  if (value && static_cast<int32_t>(*value) == port) key.DeleteValue(name);
}

void ForgetPort(int port) {
  if (port <= 0) return;
  if (auto key = plat::RegKey::Open(kVirtualPortsKey)) {
    DeletePortValue(*key, kFeedPortValue, port);
    DeletePortValue(*key, kMapPortValue, port);
  }
}

std::string TerminalBehind(const fs::path& link) {
  std::error_code ec;
  fs::path target = fs::read_symlink(link, ec);
  if (ec || !fs::exists(target, ec)) return {};
  return target.string();
}

}  // namespace

fs::path VirtualPair::Folder() { return plat::MachineRoot() / "virtual-pair"; }

std::string VirtualPair::ResultText(int result) {
  switch (result) {
    case kPairOk:
      return "";
    case kPairAlreadyRunning:
      return "a virtual port pair is already running";
    case kPairNoHelper:
      return "socat cannot be started (is the Debian package socat installed?)";
    case kPairNotCreated:
      return "socat did not create the two pseudo-terminals";
    case kPairNoFreePorts:
      return "the device map has no two free COM numbers";
    case kPairRegistryFailed:
      return "the port numbers cannot be written to the registry";
    case kPairLockFailed:
      return "the lock file of the virtual port pair cannot be created";
  }
  return "unknown failure";
}

int RemoveStalePairEntries() {
  int removed = 0;
  for (const auto& entry : plat::ListComPorts()) {
    if (!LeadsIntoFolder(entry.devicePath)) continue;
    plat::UnmapComPort(entry.number);
    ForgetPort(entry.number);
    ++removed;
  }
  return removed;
}

VirtualPair::~VirtualPair() { Remove(); }

// O_CLOEXEC keeps the descriptor, and with it the lock, out of the helper started later. When the
// lock is held elsewhere, the holder's id is read from the file into otherPid_, or 0 if none can
// be read.
int VirtualPair::TakeLock() {
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  int fd = ::open(LockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return kPairLockFailed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char text[32] = {0};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    otherPid_ = n > 0 ? std::atoi(text) : 0;
    ::close(fd);
    return kPairAlreadyRunning;
  }
  // The holder's id, for the message of a second instance.
  char text[32];
  int len = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(::getpid()));
  // Truncating first keeps digits of a longer earlier id from trailing the new one.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, len, 0) != len) {
    // Only the message of a second instance would lack the number.
  }
  lockFd_ = fd;
  return kPairOk;
}

void VirtualPair::ReleaseLock() {
  if (lockFd_ < 0) return;
  ::close(lockFd_);  // drops the lock; the file stays for the next holder
  // -1 marks that no lock is held, so a second ReleaseLock does nothing.
  lockFd_ = -1;
}

// Both links must resolve to existing terminals. A helper that has exited ends the wait at once
// with false, instead of waiting out kTerminalWaitMs.
bool VirtualPair::WaitForTerminals() {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(kTerminalWaitMs);
  while (steady_clock::now() < deadline) {
    feed_.terminalPath = TerminalBehind(FeedLink());
    map_.terminalPath = TerminalBehind(MapLink());
    if (!feed_.terminalPath.empty() && !map_.terminalPath.empty()) return true;
    if (helper_.WaitForExit(20)) return false;
  }
  return false;
}

int VirtualPair::Create(const std::string& helper) {
  if (created_) return kPairOk;
  if (int r = TakeLock(); r != kPairOk) return r;
  // Real serial devices get their numbers first, as on a fresh machine.
  plat::EnsureDeviceMap();
  // With the lock held no other pair runs, so any device map entry leading into the folder is left
  // over. Old links are deleted so that WaitForTerminals cannot mistake them for the new
  // terminals.
  RemoveStalePairEntries();
  std::error_code ec;
  fs::remove(FeedLink(), ec);
  fs::remove(MapLink(), ec);

  int feedPort = 0, mapPort = 0;
  if (!TwoFreePorts(&feedPort, &mapPort)) {
    ReleaseLock();
    return kPairNoFreePorts;
  }
  // Each end is a raw pty without echo, linked under the pair folder.
  const std::string options = ",raw,echo=0,link=";
  if (helper_.StartWithArguments(
          helper, {"pty" + options + FeedLink().string(), "pty" + options + MapLink().string()}) != 0) {
    ReleaseLock();
    return kPairNoHelper;
  }
  if (!WaitForTerminals()) {
    helper_.Terminate();
    ReleaseLock();
    return kPairNotCreated;
  }
  feed_.port = feedPort;
  feed_.devicePath = FeedLink().string();
  map_.port = mapPort;
  map_.devicePath = MapLink().string();
  // Set before registering, so that Remove, on a registry failure, also ends the helper, deletes
  // the links and drops the lock.
  created_ = true;

  auto key = plat::RegKey::Create(kVirtualPortsKey);
  if (!plat::MapComPort(feedPort, feed_.devicePath) || !plat::MapComPort(mapPort, map_.devicePath) || !key ||
      !key->SetDword(kFeedPortValue, static_cast<uint32_t>(feedPort)) ||
      !key->SetDword(kMapPortValue, static_cast<uint32_t>(mapPort))) {
    Remove();
    return kPairRegistryFailed;
  }
  return kPairOk;
}

// False once the helper has exited, even if Remove has not run yet.
bool VirtualPair::Alive() { return created_ && !helper_.WaitForExit(0); }

void VirtualPair::Remove() {
  if (!created_) return;
  // Cleared first, so a second Remove, such as the destructor's after a failed Create, does
  // nothing.
  created_ = false;
  ForgetPort(feed_.port);
  ForgetPort(map_.port);
  // Only entries that still lead to this pair: someone may have remapped them.
  for (const VirtualPairEnd* end : {&feed_, &map_})
    if (plat::DevicePathForCom(end->port) == end->devicePath) plat::UnmapComPort(end->port);
  helper_.Terminate();
  std::error_code ec;
  fs::remove(FeedLink(), ec);
  fs::remove(MapLink(), ec);
  ReleaseLock();
}

}  // namespace datalog
