// A small store with the registry semantics the programs use: open or create
// a key under HKEY_LOCAL_MACHINE, query and set DWORD and string values,
// enumerate values. The hive is kept as a text file in the .reg export syntax
// (<machine root>/system.reg), replaced atomically on every write under a
// lock file, so that both programs may use it at once.
//
// A file that cannot be read (permissions, an I/O error, larger than
// kMaxRegistryBytes, not a regular file) is never replaced: every call
// answers as for a missing key or value, and LastRegistryError() says why.
// A FIFO or device in its place is refused without waiting on it. A write
// that would take the file past kMaxRegistryBytes fails and leaves it as it
// was. When the file is a symbolic link, the file it names is replaced, or
// made when it does not exist yet.
//
// The key HARDWARE\DEVICEMAP\SERIALCOMM is answered from the device map
// (values "\Device\comN" = "COMN", in number order) and cannot be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

inline constexpr char kSerialCommKey[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
// A larger registry file is refused: ours holds a few hundred values, so
// this much is a file that is not ours, and reading it would stall the programs.
inline constexpr std::size_t kMaxRegistryBytes = 64u << 20;

struct RegValue {
  std::string name;
  bool isDword = false;
  uint32_t dword = 0;
  std::string text;  // for string values
};

class RegKey {
 public:
  // Key paths are relative to HKEY_LOCAL_MACHINE, with backslashes, and
  // compared without regard to case, as the system does.
  static std::optional<RegKey> Open(const std::string& path);
  static std::optional<RegKey> Create(const std::string& path);

  std::optional<uint32_t> QueryDword(const std::string& name) const;
  std::optional<std::string> QueryString(const std::string& name) const;
  bool SetDword(const std::string& name, uint32_t value);
  bool SetString(const std::string& name, const std::string& value);
  bool DeleteValue(const std::string& name);
  // The value at index in the order the key holds them; none past the end.
  std::optional<RegValue> EnumValue(size_t index) const;

  const std::string& Path() const { return path_; }

 private:
  explicit RegKey(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

std::filesystem::path RegistryFile();

// Why the last call on this thread failed to read or write the registry file
// ("Cannot read /path/system.reg: Permission denied"); empty after a call
// that succeeded.
std::string LastRegistryError();

}  // namespace plat
