// A pair of linked serial ports on Linux: two pseudo-terminals joined by
// socat, entered in the device map as the first two free COM numbers and
// named in the registry as the feed and map-side ports. Whatever is written
// to one end is read at the other. One pair per machine root at a time.
#pragma once

#include <plat/process.h>

#include <filesystem>
#include <string>

namespace datalog {

enum VirtualPairResult {
  kPairOk = 0,
  kPairAlreadyRunning = 1,  // another pair holds the lock
  kPairNoHelper = 2,        // socat cannot be started
  kPairNotCreated = 3,      // socat ran but the terminals did not appear
  kPairNoFreePorts = 4,     // no two free COM numbers
  kPairRegistryFailed = 5,  // the two values could not be written
  kPairLockFailed = 6,      // the lock file cannot be made
};

struct VirtualPairEnd {
  int port = 0;              // COM number
  std::string devicePath;    // the stable name in the device map
  std::string terminalPath;  // the pseudo-terminal behind it (/dev/pts/N)
};

class VirtualPair {
 public:
  VirtualPair() = default;
  ~VirtualPair();  // removes what Create made
  VirtualPair(const VirtualPair&) = delete;
  VirtualPair& operator=(const VirtualPair&) = delete;

  // Makes the pair; on failure nothing of it is left behind. helper is the
  // program that joins the terminals (socat; tests may give another).
  int Create(const std::string& helper = "socat");
  // Ends socat and removes the device map entries and registry values that
  // still name this pair.
  void Remove();
  // False once socat has ended on its own.
  bool Alive();

  int HelperPid() const { return helper_.Pid(); }
  const VirtualPairEnd& Feed() const { return feed_; }
  const VirtualPairEnd& Map() const { return map_; }
  // The lock holder's process id, when Create said kPairAlreadyRunning.
  int OtherPid() const { return otherPid_; }

  static std::filesystem::path Folder();
  // Text of a result for the user.
  static std::string ResultText(int result);

 private:
  int TakeLock();
  void ReleaseLock();
  bool WaitForTerminals();

  plat::Process helper_;
  int lockFd_ = -1;
  int otherPid_ = 0;
  bool created_ = false;
  VirtualPairEnd feed_;
  VirtualPairEnd map_;
};

// Removes device map entries that lead into the pair's folder and are not
// of a running pair (left by one that was killed). Returns how many.
int RemoveStalePairEntries();

}  // namespace datalog
