// The programs speak of "COM%d". A device map turns a COM number into a
// device path: the folder <machine root>/dosdevices holds entries com1 ...
// com255, each a symbolic link to a device (/dev/rfcomm0, /dev/ttyUSB0, a
// pseudo-terminal ...). A relative link is taken from the map's folder, as
// the file system itself resolves it, whatever the working directory of the
// program reading it. When no map exists it is created from the serial
// devices present; a USB adapter with a /dev/serial/by-id name is entered
// under that name, so it keeps its COM number when it is plugged in again.
#pragma once

#include <cstdint>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {

inline constexpr int kMaxComPort = 255;

struct ComPortEntry {
  int number = 0;           // 1 ... 255
  std::string devicePath;   // where the link points, absolute (may not exist)
  // The kernel's name for the device when the link leads there through
  // another link (/dev/serial/by-id/... -> /dev/ttyUSB0); empty otherwise.
  std::string kernelPath;
  // Nonzero for an entry that a running program entered for itself only.
  int ownerPid = 0;
};

std::filesystem::path DeviceMapDir();
// Creates the map from the serial devices present, when it does not exist
// yet, and removes the entries of runs that ended without removing their own.
void EnsureDeviceMap();
// The same, taking the devices from `devices` instead of /dev.
void EnsureDeviceMapFrom(const std::filesystem::path& devices);
// The entries of the map in number order, including ones that point at nothing.
std::vector<ComPortEntry> ListComPorts();
// The device behind COMn, when the map has an entry for it; always absolute.
std::optional<std::string> DevicePathForCom(int number);
// Whether COMn is mapped and its device exists now.
bool ComPortPresent(int number);
// The entry of a COM number as it stands: another value after the entry is
// written again (a program entering its port anew), 0 when there is none.
uint64_t ComPortEntryStamp(int number);
// Enters (or replaces) COMn -> devicePath; a relative devicePath is taken
// from the working directory and entered as an absolute one. False for a
// number out of 1..255.
bool MapComPort(int number, const std::string& devicePath);
bool UnmapComPort(int number);

// A COM number entered for one run of a program (what `--device PATH` needs).
// Beside the entry comN a marker comN.owner names the owning process, so that
// the entry goes away at the end of the run, and an entry left behind by a
// run that was killed is recognised as stale: a later run for the same
// device takes it over, and any run removes it, so such entries never pile up.
class TemporaryComPort {
 public:
  TemporaryComPort() = default;
  ~TemporaryComPort() { Release(); }
  TemporaryComPort(const TemporaryComPort&) = delete;
  TemporaryComPort& operator=(const TemporaryComPort&) = delete;

  // The COM number for devicePath: the one the map already has for that
  // device (a lasting entry stays as it is and Owned() is false), a stale
  // entry of a killed run for it (taken over), or else the lowest free number,
  // linked to the device's absolute path. Returns the number, or 0 with the
  // reason in *error ("no such device: PATH", "no free COM number for PATH").
  int Acquire(const std::string& devicePath, std::string* error);
  // Removes the entry when this object entered or took it over.
  void Release();

  int Number() const { return number_; }
  bool Owned() const { return owned_; }

 private:
  int number_ = 0;
  bool owned_ = false;
  int slot_ = -1;  // in the table that ReleaseTemporaryComPortsNow() reads
};

// Removes the entries whose owning process is gone. Returns how many.
int RemoveStaleComPorts();

// Removes every entry this process owns, using only calls that are safe in a
// signal handler; for a program that ends on a signal without unwinding.
void ReleaseTemporaryComPortsNow() noexcept;

}  // namespace plat
