/*
 * Tests the temporary COM port entries of the device map, each test inside its own TempRoot so the
 * map starts empty and is removed afterwards. An entry is a comN link that holds a device path,
 * plus a comN.owner marker when a TemporaryComPort made it; an entry with no marker reads as owner
 * 0 and is kept. Children are forked to acquire a port and then die, get a signal, or overlap with
 * one another. The parent then reads the map back through ListComPorts and DevicePathForCom to
 * check what each case leaves behind.
 */
#include <plat/device_map.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for a device: the map only needs a path that exists.
fs::path MakeDevice(const TempRoot& root, const std::string& name) {
  // Acquire only needs the file to exist, so one byte is written to create it; the temporary
  // stream closes at the end of the statement.
  fs::path p = root.path() / name;
  std::ofstream(p).put('x');
  return p;
}

// Returns the raw status for callers to decode with WEXITSTATUS.
int WaitChild(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(TemporaryComPort, TakesTheLowestFreeNumberAndRemovesItself) {
  TempRoot root;
  const fs::path device = MakeDevice(root, "ttyFake");
  // com1 names a missing path but still occupies its number, so the lowest free number is 2.
  ASSERT_TRUE(plat::MapComPort(1, "/nonexistent/tty"));
  {
    plat::TemporaryComPort port;
    std::string error;
    ASSERT_EQ(port.Acquire(device.string(), &error), 2) << error;
    EXPECT_TRUE(port.Owned());
    // The link holds the absolute path, and the marker names this process.
    EXPECT_EQ(fs::read_symlink(plat::DeviceMapDir() / "com2"), device);
    auto ports = plat::ListComPorts();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[1].ownerPid, ::getpid());
    // com1 was made by MapComPort, so it has no marker and its owner reads as 0.
    EXPECT_EQ(ports[0].ownerPid, 0);
  }
  // The port's destructor ran at the end of the block and removed both its link and its marker,
  // which leaves only com1.
  EXPECT_FALSE(plat::DevicePathForCom(2));
  EXPECT_FALSE(fs::exists(plat::DeviceMapDir() / "com2.owner"));
  EXPECT_EQ(plat::ListComPorts().size(), 1u);
}

TEST(TemporaryComPort, RelativeDevicePathIsStoredAbsolute) {
  TempRoot root;
  const fs::path device = MakeDevice(root, "ttyRel");
  const fs::path before = fs::current_path();
  // Acquire resolves "./ttyRel" against this directory.
  fs::current_path(root.path());
  plat::TemporaryComPort port;
  std::string error;
  const int n = port.Acquire("./ttyRel", &error);
  // Reading back from / shows that the stored path does not depend on where Acquire ran.
  fs::current_path("/");
  EXPECT_EQ(plat::DevicePathForCom(n), device.string());
  EXPECT_TRUE(fs::read_symlink(plat::DeviceMapDir() / ("com" + std::to_string(n))).is_absolute());
  fs::current_path(before);
}

TEST(TemporaryComPort, ALastingEntryForTheDeviceIsUsedAndKept) {
  TempRoot root;
  const fs::path device = MakeDevice(root, "ttyKept");
  // The map reaches the device through another link: still the same device.
  fs::create_symlink(device, root.path() / "by-name");
  // The map is given the link, not the device, so Acquire has to resolve both paths before it can
  // match them.
  ASSERT_TRUE(plat::MapComPort(7, (root.path() / "by-name").string()));
  {
    plat::TemporaryComPort port;
    std::string error;
    // com7 already reaches the device, so it is reused without being owned and no new entry is
    // made.
    EXPECT_EQ(port.Acquire(device.string(), &error), 7);
    EXPECT_FALSE(port.Owned());
  }
  EXPECT_EQ(plat::DevicePathForCom(7), (root.path() / "by-name").string());
  EXPECT_EQ(plat::ListComPorts().size(), 1u);
}

TEST(TemporaryComPort, MissingDeviceIsRefusedWithItsName) {
  TempRoot root;
  plat::TemporaryComPort port;
  std::string error;
  // 0 means failure, and nothing is written.
  EXPECT_EQ(port.Acquire((root.path() / "gone").string(), &error), 0);
  EXPECT_EQ(error, "no such device: " + (root.path() / "gone").string());
  EXPECT_TRUE(plat::ListComPorts().empty());
}

// A run that dies without cleaning up, as after SIGKILL.
void AcquireAndDie(const fs::path& device) {
  // SIGKILL cannot be caught, so the child's port destructor never runs and its link and marker
  // stay behind.
  pid_t child = ::fork();
  if (child == 0) {
    plat::TemporaryComPort port;
    std::string error;
    port.Acquire(device.string(), &error);
    ::kill(::getpid(), SIGKILL);
  }
  WaitChild(child);
}

TEST(TemporaryComPort, EntryOfAKilledRunIsReusedNotPiledUp) {
  TempRoot root;
  const fs::path device = MakeDevice(root, "ttyKilled");
  const fs::path other = MakeDevice(root, "ttyOther");
  AcquireAndDie(device);
  auto left = plat::ListComPorts();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].ownerPid, 0);
  EXPECT_NE(left[0].ownerPid, ::getpid());
  // The next run, for whatever device, clears what the dead one left.
  AcquireAndDie(other);
  left = plat::ListComPorts();
  ASSERT_EQ(left.size(), 1u);
  // Only the second run's entry is left, so its Acquire removed the first dead run's link and
  // marker.
  EXPECT_EQ(left[0].devicePath, other.string());

  plat::TemporaryComPort port;
  std::string error;
  // This run clears the second dead entry and takes its number back as the lowest free one.
  EXPECT_EQ(port.Acquire(device.string(), &error), left[0].number);
  EXPECT_TRUE(port.Owned());
  auto now = plat::ListComPorts();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].ownerPid, ::getpid());
  EXPECT_EQ(now[0].devicePath, device.string());
  // No drafts or markers of the dead runs stay behind: one entry, one marker.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(plat::DeviceMapDir())) ++files;
  // One link and one marker.
  EXPECT_EQ(files, 2u);
}

TEST(TemporaryComPort, ReusedProcessIdDoesNotKeepAnEntryAlive) {
  TempRoot root;
  const fs::path device = MakeDevice(root, "ttyReused");
  // A live one stays.
  plat::TemporaryComPort live;
  std::string error;
  // In an empty map the first port gets 1, and its marker names this live process, so it is not
  // stale.
  ASSERT_EQ(live.Acquire(MakeDevice(root, "ttyLive").string(), &error), 1);
  fs::create_symlink(device, plat::DeviceMapDir() / "com4");
  // Our own id, but a start time that is not ours: the owner is long gone.
  std::ofstream(plat::DeviceMapDir() / "com4.owner") << ::getpid() << " 1\n";
  // A marker that cannot be understood is not one of ours either.
  fs::create_symlink(device, plat::DeviceMapDir() / "com5");
  std::ofstream(plat::DeviceMapDir() / "com5.owner") << "garbage";
  // com4 and com5 are removed; com1 stays.
  EXPECT_EQ(plat::RemoveStaleComPorts(), 2);
  auto ports = plat::ListComPorts();
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].number, 1);
}

TEST(TemporaryComPort, SignalSafeReleaseRemovesTheEntry) {
  TempRoot root;
  const fs::path device = MakeDevice(root, "ttySignal");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // _exit runs no destructors, so only ReleaseTemporaryComPortsNow can remove the entry, and
    // exit code 143 shows that the handler ran.
    std::signal(SIGTERM, [](int) {
      plat::ReleaseTemporaryComPortsNow();
      ::_exit(143);
    });
    plat::TemporaryComPort port;
    std::string error;
    char n = char(port.Acquire(device.string(), &error));
    if (::write(ready[1], &n, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char number = 0;
  // Reading the number also makes the parent wait until the entry exists before it sends SIGTERM.
  ASSERT_EQ(::read(ready[0], &number, 1), 1);
  EXPECT_TRUE(plat::DevicePathForCom(number));
  ::kill(child, SIGTERM);
  int status = WaitChild(child);
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_FALSE(plat::DevicePathForCom(number));
  EXPECT_FALSE(fs::exists(plat::DeviceMapDir() / ("com" + std::to_string(number) + ".owner")));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(TemporaryComPort, RunsStartingTogetherGetDistinctNumbers) {
  TempRoot root;
  constexpr int kRuns = 8;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    const fs::path device = MakeDevice(root, "ttyRace" + std::to_string(i));
    pid_t child = ::fork();
    if (child == 0) {
      {
        // The port's destructor removes the entry at the end of the inner block, before _exit,
        // which would skip it.
        plat::TemporaryComPort port;
        std::string error;
        char n = char(port.Acquire(device.string(), &error));
        if (::write(report[1], &n, 1) != 1) ::_exit(1);
        ::usleep(300 * 1000);  // all hold their entries at once
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  std::set<int> numbers;
  for (int i = 0; i < kRuns; ++i) {
    char n = 0;
    ASSERT_EQ(::read(report[0], &n, 1), 1);
    numbers.insert(n);
  }
  for (pid_t c : children) WaitChild(c);
  EXPECT_EQ(numbers.size(), size_t(kRuns));
  // A failed Acquire would have reported 0.
  EXPECT_EQ(numbers.count(0), 0u);
  // Each child removed its own entry when it left its block.
  EXPECT_TRUE(plat::ListComPorts().empty());
  ::close(report[0]);
  ::close(report[1]);
}

}  // namespace
