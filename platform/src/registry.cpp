#include <plat/registry.h>

#include <plat/device_map.h>
#include <plat/machine.h>

#include "reg_file.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {
namespace {

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

regfile::Hive LoadHive() { return regfile::Parse(ReadWholeFile(RegistryFile())); }

bool IsSerialComm(const std::string& path) { return regfile::SamePath(path, kSerialCommKey); }

// A key exists when it is listed, or when a listed key lies below it.
bool KeyExists(const regfile::Hive& hive, const std::string& path) {
  if (regfile::FindKey(hive, path)) return true;
  for (const auto& k : hive.keys)
    if (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
        regfile::SamePath(k.path.substr(0, path.size()), path))
      return true;
  return false;
}

// Read, change and replace the hive under an exclusive lock, so that two
// programs writing at once lose no value; the rename means a reader sees
// either the old file or the new one, never a torn one.
bool UpdateHive(const std::function<bool(regfile::Hive&)>& change) {
  const fs::path file = RegistryFile();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path lockPath = file;
  lockPath += ".lock";
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd < 0) return false;
  while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
  }
  bool ok = false;
  regfile::Hive hive = LoadHive();
  if (change(hive)) {
    fs::path temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    std::string text = regfile::Format(hive);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      size_t done = 0;
      while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) done += size_t(n);
      }
      bool written = done == text.size() && ::fsync(fd) == 0;
      ::close(fd);
      ok = written && ::rename(temp.c_str(), file.c_str()) == 0;
      if (!ok) ::unlink(temp.c_str());
    }
  }
  flock(lockFd, LOCK_UN);
  ::close(lockFd);
  return ok;
}

std::optional<regfile::Value> LoadValue(const std::string& key, const std::string& name) {
  regfile::Hive hive = LoadHive();
  const regfile::Key* k = regfile::FindKey(hive, key);
  if (!k) return std::nullopt;
  const regfile::Value* v = regfile::FindValue(*k, name);
  if (!v) return std::nullopt;
  return *v;
}

bool StoreValue(const std::string& key, regfile::Value value) {
  if (IsSerialComm(key)) return false;
  return UpdateHive([&](regfile::Hive& hive) {
    regfile::Key* k = regfile::FindKey(hive, key);
    if (!k) {
      hive.keys.push_back({key, {}});
      k = &hive.keys.back();
    }
    if (regfile::Value* old = regfile::FindValue(*k, value.name)) {
      value.name = old->name;
      *old = value;
    } else {
      k->values.push_back(value);
    }
    return true;
  });
}

}  // namespace

fs::path RegistryFile() { return MachineRoot() / "system.reg"; }

std::optional<RegKey> RegKey::Open(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (IsSerialComm(path)) return RegKey(path);
  if (!KeyExists(LoadHive(), path)) return std::nullopt;
  return RegKey(path);
}

std::optional<RegKey> RegKey::Create(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (IsSerialComm(path)) return RegKey(path);
  bool ok = UpdateHive([&](regfile::Hive& hive) {
    if (regfile::FindKey(hive, path)) return true;
    hive.keys.push_back({path, {}});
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
  bool ok = UpdateHive([&](regfile::Hive& hive) {
    regfile::Key* k = regfile::FindKey(hive, path_);
    if (!k) return false;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
      if (regfile::SamePath(it->name, name)) {
        k->values.erase(it);
        found = true;
        return true;
      }
    }
    return false;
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
  regfile::Hive hive = LoadHive();
  const regfile::Key* k = regfile::FindKey(hive, path_);
  if (!k || index >= k->values.size()) return std::nullopt;
  const regfile::Value& src = k->values[index];
  RegValue v;
  v.name = src.name;
  v.isDword = src.kind == regfile::Value::Kind::Dword;
  v.dword = src.dword;
  v.text = src.text;
  return v;
}

}  // namespace plat
