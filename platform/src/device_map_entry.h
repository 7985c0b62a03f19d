// The pieces of the device map folder that the map itself and the temporary
// entries share: entry names, link targets, and owner markers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace plat::devmap {

// "com7" -> 7; 0 for any other name.
int EntryNumber(const std::string& name);
std::filesystem::path EntryPath(int number);
std::filesystem::path MarkerPath(int number);

// A link target as the file system resolves it: relative to the folder
// holding the link.
std::filesystem::path ResolveLink(const std::filesystem::path& link,
                                  const std::filesystem::path& target);
// A path given by the user, relative to the working directory, made absolute.
std::string AbsoluteFromWorkingDir(const std::string& path);
// Whether two paths reach the same device (also through links).
bool SameDevice(const std::string& a, const std::string& b);

// The process that entered a temporary entry. The start time (from
// /proc/PID/stat) tells a reused process id from the owner.
struct Owner {
  int pid = 0;
  uint64_t start = 0;
};
Owner Self();
// The marker's owner; nullopt when there is no marker, an Owner with pid 0
// when the marker cannot be understood.
std::optional<Owner> ReadOwner(const std::filesystem::path& marker);
bool OwnerAlive(const Owner& owner);
std::string FormatOwner(const Owner& owner);

}  // namespace plat::devmap
