#include <plat/registry.h>

#include <plat/device_map.h>
#include <plat/machine.h>

#include "reg_file.h"

#include <cerrno>
#include <fcntl.h>
#include <algorithm>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <ctime>
#include <system_error>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {
namespace {

thread_local std::string t_lastError;

// What tells one version of the file from another: a write always makes a
// new file (rename), and a hand edit changes the time stamps.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{}, ctime{};
  bool operator==(const FileId& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

FileId IdOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// The file's text; a missing file is an empty one. False, with the reason in
// t_lastError, when the file is there but cannot be read whole.
bool ReadRegistryText(const fs::path& file, std::string* text, FileId* id) {
  text->clear();
  *id = {};
  // Opened without waiting and looked at before anything is read: a FIFO in
  // its place would hold the open until a writer came, a device would answer
  // who knows what. Checking the open file leaves no gap for a swap.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    t_lastError = "Cannot read " + file.string() + ": " + SystemReason(errno);
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    t_lastError = "Cannot read " + file.string() + ": " + SystemReason(errno);
  } else if (S_ISDIR(st.st_mode)) {
    ok = false;
    t_lastError = "Cannot read " + file.string() + ": " + SystemReason(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    ok = false;
    t_lastError = "Cannot read " + file.string() + ": not a regular file";
  } else if (size_t(st.st_size) > kMaxRegistryBytes) {
    ok = false;
    t_lastError = "Cannot read " + file.string() + ": larger than " +
                  std::to_string(kMaxRegistryBytes >> 20) + " MB";
  }
  if (ok) {
    *id = IdOf(st);
    // One byte more than the limit tells a file that grew meanwhile.
    text->resize(size_t(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
      if (done == text->size()) {
        if (text->size() > kMaxRegistryBytes) break;
        text->resize(std::min(text->size() * 2, kMaxRegistryBytes + 1));
      }
      ssize_t n = ::read(fd, text->data() + done, text->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        t_lastError = "Cannot read " + file.string() + ": " + SystemReason(errno);
        break;
      }
      if (n == 0) break;
      done += size_t(n);
    }
    if (ok && done > kMaxRegistryBytes) {
      ok = false;
      t_lastError = "Cannot read " + file.string() + ": larger than " +
                    std::to_string(kMaxRegistryBytes >> 20) + " MB";
    }
    text->resize(ok ? done : 0);
  }
  ::close(fd);
  return ok;
}

// The last file read, kept while it does not change: a page reads many
// values one call at a time.
std::mutex g_cacheLock;
struct {
  fs::path file;
  FileId id;
  std::optional<regfile::Document> hive;
} g_cache;

// File times move in coarse steps: a file changed in place within the same
// step as it was read looks unchanged. Such a fresh file is not trusted from
// the cache.
bool SettledLongAgo(const FileId& id) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return id.mtime.tv_sec + 2 < now.tv_sec && id.ctime.tv_sec + 2 < now.tv_sec;
}

// Runs use(hive) on the current file under the cache's lock; false when the
// file cannot be read.
bool WithHive(const std::function<void(const regfile::Document&)>& use) {
  t_lastError.clear();
  const fs::path file = RegistryFile();
  std::lock_guard<std::mutex> hold(g_cacheLock);
  struct stat st;
  const bool present = ::stat(file.c_str(), &st) == 0;
  if (g_cache.hive && g_cache.file == file &&
      (present ? g_cache.id == IdOf(st) : (errno == ENOENT && g_cache.id == FileId{}))) {
    use(*g_cache.hive);
    return true;
  }
  g_cache.hive.reset();
  std::string text;
  FileId id;
  if (!ReadRegistryText(file, &text, &id)) return false;
  regfile::Document hive(std::move(text));
  use(hive);
  if (id == FileId{} || SettledLongAgo(id)) {
    g_cache.file = file;
    g_cache.id = id;
    g_cache.hive.emplace(std::move(hive));
  }
  return true;
}

bool IsSerialComm(const std::string& path) { return regfile::SamePath(path, kSerialCommKey); }

// A line break in a name would make a line of its own in the file.
bool Writable(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The file a write replaces: the registry file, or the end of the chain of
// symbolic links it is, whether that exists or not. Nullopt for a chain that
// does not end (as the system counts).
std::optional<fs::path> WriteTarget(const fs::path& file) {
  constexpr int kMaxLinks = 40;
  fs::path at = file;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(at, ec)) return at;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return std::nullopt;
    // A relative link is taken from the folder that holds it.
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return std::nullopt;
}

// Read, change and replace the hive under an exclusive lock, so that two
// programs writing at once lose no value; the rename means a reader sees
// either the old file or the new one, never a torn one. A file that cannot
// be read is left as it is: writing would drop everything in it.
bool UpdateHive(const std::function<bool(regfile::Document&)>& change) {
  t_lastError.clear();
  const fs::path file = RegistryFile();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path lockPath = file;
  lockPath += ".lock";
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd < 0) {
    t_lastError = "Cannot lock " + lockPath.string() + ": " + SystemReason(errno);
    return false;
  }
  while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
  }
  bool ok = false;
  std::string text;
  FileId id;
  if (ReadRegistryText(file, &text, &id)) {
    regfile::Document hive(std::move(text));
    if (change(hive)) {
      ok = !hive.Changed() || [&] {
        const std::string text = hive.Format();
        // The limit a read holds to: a file grown past it could never be read again.
        if (text.size() > kMaxRegistryBytes) {
          t_lastError = "Cannot write " + file.string() + ": it would be larger than " +
                        std::to_string(kMaxRegistryBytes >> 20) + " MB";
          return false;
        }
        // A link to the file stays a link: the file it names is replaced, or
        // made when the link names none yet.
        const std::optional<fs::path> linked = WriteTarget(file);
        if (!linked) {
          t_lastError = "Cannot write " + file.string() + ": " + SystemReason(ELOOP);
          return false;
        }
        const fs::path& target = *linked;
        struct stat st;
        const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        fs::path temp = target;
        temp += ".tmp" + std::to_string(::getpid());
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
          t_lastError = "Cannot write " + temp.string() + ": " + SystemReason(errno);
          return false;
        }
        bool written = WriteAll(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
        if (!written) t_lastError = "Cannot write " + temp.string() + ": " + SystemReason(errno);
        ::close(fd);
        if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
          t_lastError = "Cannot replace " + target.string() + ": " + SystemReason(errno);
          written = false;
        }
        if (!written) ::unlink(temp.c_str());
        return written;
      }();
    }
  }
  flock(lockFd, LOCK_UN);
  ::close(lockFd);
  return ok;
}

std::optional<regfile::Value> LoadValue(const std::string& key, const std::string& name) {
  std::optional<regfile::Value> value;
  WithHive([&](const regfile::Document& hive) { value = hive.Find(key, name); });
  return value;
}

bool StoreValue(const std::string& key, const regfile::Value& value) {
  if (IsSerialComm(key) || !Writable(key) || !Writable(value.name)) return false;
  return UpdateHive([&](regfile::Document& hive) {
    hive.Set(key, value);
    return true;
  });
}

}  // namespace

std::string LastRegistryError() { return t_lastError; }

fs::path RegistryFile() { return MachineRoot() / "system.reg"; }

std::optional<RegKey> RegKey::Open(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (IsSerialComm(path)) return RegKey(path);
  bool exists = false;
  WithHive([&](const regfile::Document& hive) { exists = hive.KeyExists(path); });
  if (!exists) return std::nullopt;
  return RegKey(path);
}

std::optional<RegKey> RegKey::Create(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (IsSerialComm(path)) return RegKey(path);
  if (!Writable(path)) return std::nullopt;
  bool ok = UpdateHive([&](regfile::Document& hive) {
    hive.AddKey(path);
    return true;
  });
  if (!ok) return std::nullopt;
  return RegKey(path);
}

std::optional<uint32_t> RegKey::QueryDword(const std::string& name) const {
  auto v = LoadValue(path_, name);
  if (!v || v->kind != regfile::Value::Kind::Dword) return std::nullopt;
  return v->dword;
}

std::optional<std::string> RegKey::QueryString(const std::string& name) const {
  if (IsSerialComm(path_)) {
    for (size_t i = 0;; ++i) {
      auto v = EnumValue(i);
      if (!v) return std::nullopt;
      if (regfile::SamePath(v->name, name)) return v->text;
    }
  }
  auto v = LoadValue(path_, name);
  if (!v || v->kind != regfile::Value::Kind::String) return std::nullopt;
  return v->text;
}

bool RegKey::SetDword(const std::string& name, uint32_t value) {
  regfile::Value v;
  v.name = name;
  v.kind = regfile::Value::Kind::Dword;
  v.dword = value;
  return StoreValue(path_, v);
}

bool RegKey::SetString(const std::string& name, const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  regfile::Value v;
  v.name = name;
  v.kind = regfile::Value::Kind::String;
  v.text = value;
  return StoreValue(path_, v);
}

bool RegKey::DeleteValue(const std::string& name) {
  if (IsSerialComm(path_)) return false;
  bool found = false;
  bool ok = UpdateHive([&](regfile::Document& hive) {
    found = hive.Delete(path_, name);
    return found;
  });
  return ok && found;
}

std::optional<RegValue> RegKey::EnumValue(size_t index) const {
  if (IsSerialComm(path_)) {
    // Only ports whose device is there now, as the system lists them.
    size_t i = 0;
    for (const auto& entry : ListComPorts()) {
      std::error_code ec;
      if (!fs::exists(entry.devicePath, ec)) continue;
      if (i++ == index) {
        RegValue v;
        v.name = entry.devicePath;
        v.text = "COM" + std::to_string(entry.number);
        return v;
      }
    }
    return std::nullopt;
  }
  std::vector<regfile::Value> values;
  WithHive([&](const regfile::Document& hive) { values = hive.Values(path_); });
  if (index >= values.size()) return std::nullopt;
  const regfile::Value& src = values[index];
  RegValue v;
  v.name = src.name;
  v.isDword = src.kind == regfile::Value::Kind::Dword;
  v.dword = src.dword;
  v.text = src.text;
  return v;
}

}  // namespace plat
