#include <plat/open_failure.h>

#include <plat/device_map.h>

#include "open_failure_record.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace plat {
namespace {

// thread_local, so each thread sees only its own last open. An error of 0 means none.
thread_local OpenFailure t_lastFailure;

std::string ReadSmall(const fs::path& path, size_t limit) {
  // A single read of up to limit bytes. Any failure gives an empty string, which callers treat as
  // "nothing there".
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(limit, '\0');
  ssize_t n;
  do n = ::read(fd, text.data(), limit);
  while (n < 0 && errno == EINTR);
  ::close(fd);
  text.resize(n > 0 ? size_t(n) : 0);
  return text;
}

std::string ProcessName(int pid) {
  std::string name = ReadSmall("/proc/" + std::to_string(pid) + "/comm", 64);
  while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) name.pop_back();
  return name;
}

std::string Describe(int pid) {
  std::string name = ProcessName(pid);
  if (name.empty()) return "process " + std::to_string(pid);
  return name + " (process " + std::to_string(pid) + ")";
}

// The group that may open the device; Debian gives serial ports to dialout.
std::string DeviceGroup(const std::string& devicePath) {
  struct stat st;
  // A failed stat, a root-owned device (gid 0) or a failed group lookup all fall back to
  // "dialout".
  if (::stat(devicePath.c_str(), &st) == 0 && st.st_gid != 0) {
    std::vector<char> buf(4096);
    group entry;
    group* found = nullptr;
    if (getgrgid_r(st.st_gid, &entry, buf.data(), buf.size(), &found) == 0 && found)
      return found->gr_name;
  }
  return "dialout";
}

// A UUCP lock file (LCK..ttyUSB0) holding the locker's process id, in text
// or as a binary int, as terminal programs leave it.
int UucpLocker(const std::string& devicePath) {
  const std::string base = fs::path(devicePath).filename().string();
  // /run/lock is checked before /var/lock, and the first live locker wins.
  for (const char* dir : {"/run/lock", "/var/lock"}) {
    std::string text = ReadSmall(fs::path(dir) / ("LCK.." + base), 32);
    if (text.empty()) continue;
    int pid = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // The pid < 100000000 bound stops accumulating before an int can overflow. For example, "
      // 4321\n" gives 4321.
      for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i)
        pid = pid * 10 + (text[i] - '0');
    } else if (text.size() == sizeof(int)) {
      std::memcpy(&pid, text.data(), sizeof pid);
    }
    // A lock left by a dead process is ignored, and the next directory is tried.
    if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) return pid;
  }
  return 0;
}

// The first process with an open descriptor on the device.
int OpenedBy(const std::string& devicePath) {
  std::error_code ec;
  // canonical resolves links to the kernel path that /proc/PID/fd links show. A device that does
  // not exist gives 0.
  const fs::path device = fs::canonical(devicePath, ec);
  if (ec) return 0;
  for (const auto& proc : fs::directory_iterator("/proc", ec)) {
    const std::string name = proc.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code fec;
    for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fec)) {
      std::error_code lec;
      // fd folders that cannot be listed, such as another user's, are skipped silently, so such
      // holders go unfound.
      if (fs::read_symlink(fd.path(), lec) == device && !lec) return std::stoi(name);
    }
  }
  return 0;
}

}  // namespace

void RecordOpenResult(const std::string& path, int error) {
  if (error == 0) t_lastFailure = {};
  else t_lastFailure = {path, error};
}

OpenFailure LastOpenFailure() { return t_lastFailure; }

std::string DeviceHolder(const std::string& devicePath) {
  int pid = UucpLocker(devicePath);
  // /proc is scanned only when no live lock file names a holder.
  if (!pid) pid = OpenedBy(devicePath);
  return pid ? Describe(pid) : std::string();
}

std::string OpenFailureText(const std::string& devicePath, int error) {
  switch (error) {
    case 0:
    // Neither success nor a missing device gets a message.
    case ENOENT:
      return {};
    case EACCES:
    case EPERM:
      return "Permission denied on " + devicePath + ": add your user to the " +
             DeviceGroup(devicePath) + " group";
    case EBUSY: {
      std::string holder = DeviceHolder(devicePath);
      return devicePath + " is in use by " + (holder.empty() ? "another program" : holder);
    }
    default:
      // The generic category's message for the errno value.
      return "Cannot open " + devicePath + ": " + std::error_code(error, std::generic_category()).message();
  }
}

std::string OpenFailureTextForCom(int number) {
  const OpenFailure last = LastOpenFailure();
  if (!last.error) return {};
  auto path = DevicePathForCom(number);
  // An exact string match: after remapping, or after a failure on another path, nothing is shown.
  if (!path || *path != last.path) return {};
  return OpenFailureText(last.path, last.error);
}

}  // namespace plat
