#include <plat/device_map.h>

#include "device_map_entry.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {
namespace {

// What ReleaseTemporaryComPortsNow() removes: plain character arrays filled
// before the entry exists, so a signal handler reads them without allocating.
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 ready
  char entry[512];
  char marker[512];
};
constexpr int kSlots = 4;
Slot g_slots[kSlots];

int TakeSlot(const fs::path& entry, const fs::path& marker) {
  const std::string e = entry.string(), m = marker.string();
  if (e.size() >= sizeof Slot::entry || m.size() >= sizeof Slot::marker) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(g_slots[i].entry, e.c_str(), e.size() + 1);
    std::memcpy(g_slots[i].marker, m.c_str(), m.size() + 1);
    g_slots[i].state.store(2);
    return i;
  }
  return -1;
}

void FreeSlot(int i) {
  if (i >= 0) g_slots[i].state.store(0);
}

bool WriteFileFully(const fs::path& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  return done == text.size();
}

bool Exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Claims COMn for this process: first the marker, complete before it appears
// (link() of a finished file, which fails when the name is taken), then the
// entry. So an entry without a marker is always a lasting one.
bool TryClaim(int number, const std::string& device) {
  const fs::path entry = devmap::EntryPath(number);
  const fs::path marker = devmap::MarkerPath(number);
  if (Exists(entry) || Exists(marker)) return false;
  fs::path draft = marker;
  draft += "." + std::to_string(::getpid());
  if (!WriteFileFully(draft, devmap::FormatOwner(devmap::Self()))) {
    ::unlink(draft.c_str());
    return false;
  }
  const bool marked = ::link(draft.c_str(), marker.c_str()) == 0;
  ::unlink(draft.c_str());
  if (!marked) return false;
  if (::symlink(device.c_str(), entry.c_str()) != 0) {
    ::unlink(marker.c_str());
    return false;
  }
  return true;
}

bool MarkerIsMine(int number) {
  auto owner = devmap::ReadOwner(devmap::MarkerPath(number));
  const devmap::Owner self = devmap::Self();
  return owner && owner->pid == self.pid && owner->start == self.start;
}

// A leftover of an interrupted claim or replacement: "<name>.<pid>" or
// "<name>.new<pid>" of a process that is gone.
bool IsDeadDraft(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string tail = name.substr(dot + 1);
  for (const char* tag : {"new", "reap"})
    if (tail.rfind(tag, 0) == 0) tail = tail.substr(std::strlen(tag));
  if (tail.empty() || tail.size() > 9 || tail.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const std::string stem = name.substr(0, dot);
  if (!devmap::EntryNumber(stem) && !(stem.size() > 6 && stem.compare(stem.size() - 6, 6, ".owner") == 0 &&
                                      devmap::EntryNumber(stem.substr(0, stem.size() - 6))))
    return false;
  return !devmap::OwnerAlive({std::stoi(tail), 0});
}

}  // namespace

int RemoveStaleComPorts() {
  int removed = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(DeviceMapDir(), ec)) {
    const std::string name = e.path().filename().string();
    if (IsDeadDraft(name)) {
      ::unlink(e.path().c_str());
      continue;
    }
    constexpr char kSuffix[] = ".owner";
    if (name.size() <= 6 || name.compare(name.size() - 6, 6, kSuffix) != 0) continue;
    const int number = devmap::EntryNumber(name.substr(0, name.size() - 6));
    if (!number) continue;
    auto owner = devmap::ReadOwner(e.path());
    if (!owner || devmap::OwnerAlive(*owner)) continue;
    // Take the marker away under a name of our own first: of several
    // programs sweeping at once only one goes on, and a marker that a new
    // run wrote meanwhile is put back untouched.
    fs::path reaped = e.path();
    reaped += ".reap" + std::to_string(::getpid());
    if (::rename(e.path().c_str(), reaped.c_str()) != 0) continue;
    auto again = devmap::ReadOwner(reaped);
    if (again && devmap::OwnerAlive(*again)) {
      if (::link(reaped.c_str(), e.path().c_str()) != 0) { /* a newer claim won */ }
      ::unlink(reaped.c_str());
      continue;
    }
    ::unlink(devmap::EntryPath(number).c_str());
    ::unlink(reaped.c_str());
    ++removed;
  }
  return removed;
}

int TemporaryComPort::Acquire(const std::string& devicePath, std::string* error) {
  Release();
  const std::string device = devmap::AbsoluteFromWorkingDir(devicePath);
  std::error_code ec;
  if (devicePath.empty() || !fs::exists(device, ec)) {
    if (error) *error = "no such device: " + devicePath;
    return 0;
  }
  EnsureDeviceMap();  // also clears the entries of killed runs
  for (const auto& entry : ListComPorts()) {
    if (!devmap::SameDevice(entry.devicePath, device)) continue;
    // A lasting entry, or one that another run holds for the same device:
    // used as it is and left to its owner.
    number_ = entry.number;
    return number_;
  }
  for (int n = 1; n <= kMaxComPort; ++n) {
    if (!TryClaim(n, device)) continue;
    number_ = n;
    owned_ = true;
    slot_ = TakeSlot(devmap::EntryPath(n), devmap::MarkerPath(n));
    return n;
  }
  if (error) *error = "no free COM number for " + devicePath;
  return 0;
}

void TemporaryComPort::Release() {
  if (owned_ && MarkerIsMine(number_)) {
    // The entry before its marker: an entry never stands without one.
    ::unlink(devmap::EntryPath(number_).c_str());
    ::unlink(devmap::MarkerPath(number_).c_str());
  }
  FreeSlot(slot_);
  slot_ = -1;
  owned_ = false;
  number_ = 0;
}

void ReleaseTemporaryComPortsNow() noexcept {
  for (Slot& slot : g_slots) {
    if (slot.state.load() != 2) continue;
    ::unlink(slot.entry);
    ::unlink(slot.marker);
  }
}

}  // namespace plat
