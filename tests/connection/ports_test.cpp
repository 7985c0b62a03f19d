// tavrinctl ports against maps made by hand, by the USB links and by runs of
// tavrinctl --device.
#include "../platform/temp_root.h"
#include "child_process.h"

#include <plat/device_map.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

TEST(ConnectionPorts, ShowsBothNamesAndResolvesRelativeLinksFromTheMap) {
  TempRoot root;
  const fs::path dev = fs::canonical(root.path()) / "dev";
  fs::create_directories(dev / "serial" / "by-id");
  std::ofstream(dev / "ttyUSB3").put('x');
  fs::create_symlink("../../ttyUSB3", dev / "serial" / "by-id" / "usb-Maker_GPS-if00");
  fs::create_directories(plat::DeviceMapDir());
  // Relative, as a user types them in the map's folder; tavrinctl runs elsewhere.
  fs::create_symlink("../dev/serial/by-id/usb-Maker_GPS-if00", plat::DeviceMapDir() / "com2");
  fs::create_symlink("../dev/ttyGone", plat::DeviceMapDir() / "com4");
  ChildResult r = RunChild(TAVRINCTL_PATH, {"ports"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "COM2\t" + (dev / "serial/by-id/usb-Maker_GPS-if00").string() + "\t" +
                       (dev / "ttyUSB3").string() + "\n" + "COM4\t" + (dev / "ttyGone").string() +
                       "\t(absent)\n");
}

TEST(ConnectionPorts, EntriesOfRunsAreMarkedAndStaleOnesCleared) {
  TempRoot root;
  const fs::path device = root.path() / "ttyRun";
  std::ofstream(device).put('x');
  plat::TemporaryComPort mine;
  std::string error;
  ASSERT_EQ(mine.Acquire(device.string(), &error), 1) << error;
  // A run killed before it could remove its entry.
  std::ofstream(root.path() / "ttyRun2").put('x');
  pid_t child = ::fork();
  if (child == 0) {
    plat::TemporaryComPort port;
    std::string e;
    port.Acquire((root.path() / "ttyRun2").string(), &e);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(plat::ListComPorts().size(), 2u);
  ChildResult r = RunChild(TAVRINCTL_PATH, {"ports"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "COM1\t" + device.string() + "\t(this run of process " + std::to_string(::getpid()) +
                       ")\n");
  EXPECT_EQ(plat::ListComPorts().size(), 1u);
}

// An empty map lists nothing, and says on standard error how a receiver
// gets a port: no failure, the listing is right.
TEST(ConnectionPorts, EmptyMapSaysHowAReceiverGetsAPort) {
  TempRoot root;
  fs::create_directories(plat::DeviceMapDir());
  ChildResult r = RunChild(TAVRINCTL_PATH, {"ports"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("tavrinctl: no serial port found: the device map (" + plat::DeviceMapDir().string() +
                            ") is empty.\n",
                        0),
            0u)
      << r.err;
  for (const char* way : {"rfcomm bind", "/dev/ttyUSB0", "ln -s /dev/rfcomm0 ", "--device PATH"})
    EXPECT_NE(r.err.find(way), std::string::npos) << way;
}

}  // namespace
