/*
 * Helpers for the device map folder: they parse "comN" entry names, build entry and marker paths,
 * resolve link targets, and read and write owner markers. A marker holds a process id and that
 * process's start time, read from field 22 of /proc/PID/stat. OwnerAlive probes the id with
 * kill(pid, 0), then compares start times so that a reused id is not taken for the owner.
 * StartTime, ReadOwner and Self all read through ReadSmallFile and ParseNumber.
 */
#include "device_map_entry.h"

#include <plat/device_map.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat::devmap {
namespace {

// Reads at most `limit` bytes of a small file; nullopt when it cannot be opened.
std::optional<std::string> ReadSmallFile(const fs::path& path, size_t limit) {
  // O_NOFOLLOW makes a path that is itself a link fail to open; ReadOwner then sees an errno other
  // than ENOENT.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string text(limit, '\0');
  size_t done = 0;
  while (done < limit) {
    ssize_t n = ::read(fd, text.data() + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    // A read error or end of file stops the loop, and the bytes read so far are kept.
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  text.resize(done);
  return text;
}

bool ParseNumber(const std::string& text, size_t* pos, uint64_t* out) {
  size_t i = *pos;
  uint64_t n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Checked before multiplying, so the value cannot wrap; on overflow pos is left where it was.
    if (n > (UINT64_MAX - 9) / 10) return false;
    n = n * 10 + uint64_t(text[i] - '0');
    ++i;
  }
  // At least one digit is required, so an empty field or a non-digit fails.
  if (i == *pos) return false;
  *pos = i;
  *out = n;
  return true;
}

// Field 22 of /proc/PID/stat, counted after the command name, which may
// itself hold spaces and parentheses.
uint64_t StartTime(int pid) {
  auto stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat", 1024);
  if (!stat) return 0;
  // The last ')' is used because the command name may itself contain ')'. Parsing resumes at the
  // space before field 3.
  size_t close = stat->rfind(')');
  if (close == std::string::npos) return 0;
  size_t pos = close + 1;
  for (int field = 3; field <= 22; ++field) {
    while (pos < stat->size() && (*stat)[pos] == ' ') ++pos;
    if (field == 22) {
      uint64_t start = 0;
      // A stat line cut off by the 1024-byte limit, or a non-numeric field, yields 0, which
      // callers treat as unknown.
      return ParseNumber(*stat, &pos, &start) ? start : 0;
    }
    while (pos < stat->size() && (*stat)[pos] != ' ') ++pos;
  }
  return 0;
}

}  // namespace

int EntryNumber(const std::string& name) {
  // Four to six characters: "com" plus one to three digits.
  if (name.size() < 4 || name.size() > 6) return 0;
  // OR with 0x20 folds ASCII upper case, so "COM3" and "Com3" are accepted.
  if ((name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm') return 0;
  int n = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  // Leading zeros are rejected: "com07" gives 0, so each number has only one name.
  if (name[3] == '0') return 0;
  return n >= 1 && n <= kMaxComPort ? n : 0;
}

fs::path EntryPath(int number) { return DeviceMapDir() / ("com" + std::to_string(number)); }

fs::path MarkerPath(int number) {
  return DeviceMapDir() / ("com" + std::to_string(number) + ".owner");
}

fs::path ResolveLink(const fs::path& link, const fs::path& target) {
  if (target.is_absolute()) return target.lexically_normal();
  fs::path folder = link.parent_path();
  if (folder.is_relative()) {
    std::error_code ec;
    folder = fs::absolute(folder, ec);
  }
  return (folder / target).lexically_normal();
}

std::string AbsoluteFromWorkingDir(const std::string& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  // On error the path is returned unchanged rather than empty.
  if (ec) return path;
  return abs.lexically_normal().string();
}

bool SameDevice(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ea, eb;
  fs::path ca = fs::weakly_canonical(a, ea);
  fs::path cb = fs::weakly_canonical(b, eb);
  // weakly_canonical resolves links in the existing part of the path. Both paths must resolve
  // without error to count as equal.
  return !ea && !eb && ca == cb;
}

Owner Self() {
  // Read once per process: a forked child has its own id and start time.
  thread_local Owner self;
  const int pid = int(::getpid());
  // If /proc cannot be read, start is 0, and OwnerAlive then judges by the id alone.
  if (self.pid != pid) self = {pid, StartTime(pid)};
  return self;
}

std::optional<Owner> ReadOwner(const fs::path& marker) {
  auto text = ReadSmallFile(marker, 64);
  if (!text) {
    // Only a missing file counts as "no marker". Any other open failure yields pid 0, which
    // OwnerAlive reports as not alive.
    if (errno == ENOENT) return std::nullopt;
    return Owner{};
  }
  Owner owner;
  size_t pos = 0;
  uint64_t pid = 0, start = 0;
  // The id must fit in an int and be nonzero; the limit is 0x7fffffff.
  if (!ParseNumber(*text, &pos, &pid) || pid == 0 || pid > 0x7fffffff) return Owner{};
  // The start time is optional: "123" gives {123, 0}, and "123 456\n" gives {123, 456}.
  if (pos < text->size() && (*text)[pos] == ' ') {
    ++pos;
    if (!ParseNumber(*text, &pos, &start)) return Owner{};
  }
  owner.pid = int(pid);
  owner.start = start;
  return owner;
}

bool OwnerAlive(const Owner& owner) {
  if (owner.pid <= 0) return false;
  // EPERM means the process exists but belongs to another user, so it still counts as alive.
  if (::kill(owner.pid, 0) != 0 && errno != EPERM) return false;
  // The same id may belong to a later process by now.
  if (owner.start != 0) {
    uint64_t now = StartTime(owner.pid);
    // A start time that cannot be read (0) is not treated as a mismatch.
    if (now != 0 && now != owner.start) return false;
  }
  return true;
}

std::string FormatOwner(const Owner& owner) {
  return std::to_string(owner.pid) + " " + std::to_string(owner.start) + "\n";
}

}  // namespace plat::devmap
