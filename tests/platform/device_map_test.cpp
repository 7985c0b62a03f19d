/*
 * Tests the map that ties COM numbers to device paths: each entry is a link named after its number
 * inside DeviceMapDir(), pointing at the device. Every test first builds a TempRoot, under which
 * the map starts out empty, as the first check shows. MapComPort and UnmapComPort edit entries,
 * while DevicePathForCom, ComPortPresent and ListComPorts read them back. EnsureDeviceMap and
 * EnsureDeviceMapFrom create a map only where none exists yet.
 */
#include <plat/device_map.h>
#include <plat/serial_device.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "temp_root.h"

namespace {

TEST(DeviceMap, EntriesMapNumbersToDevices) {
  TempRoot root;
  EXPECT_TRUE(plat::ListComPorts().empty());
  // Numbers 1 to 255 are accepted; 0 and 256 are refused and leave no entry.
  EXPECT_TRUE(plat::MapComPort(4, "/dev/null"));
  EXPECT_TRUE(plat::MapComPort(255, "/dev/zero"));
  EXPECT_FALSE(plat::MapComPort(0, "/dev/null"));
  EXPECT_FALSE(plat::MapComPort(256, "/dev/null"));
  EXPECT_EQ(plat::DevicePathForCom(4), "/dev/null");
  // An unmapped number gives an empty result rather than a path, which is why the value is
  // dereferenced with * elsewhere.
  EXPECT_FALSE(plat::DevicePathForCom(5));
  // Replacing an entry keeps one entry.
  EXPECT_TRUE(plat::MapComPort(4, "/dev/zero"));
  auto ports = plat::ListComPorts();
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].number, 4);
  EXPECT_EQ(ports[0].devicePath, "/dev/zero");
  EXPECT_EQ(ports[1].number, 255);
  // Stray files in the folder are not ports.
  std::ofstream(plat::DeviceMapDir() / "com07").put('x');
  std::ofstream(plat::DeviceMapDir() / "readme").put('x');
  EXPECT_EQ(plat::ListComPorts().size(), 2u);
  EXPECT_TRUE(plat::UnmapComPort(4));
  EXPECT_FALSE(plat::DevicePathForCom(4));
}

TEST(DeviceMap, EntryPointingAtNothingCannotBeOpened) {
  TempRoot root;
  // Mapping succeeds even though the target does not exist; the missing device only shows up
  // later, through ComPortPresent and Open.
  ASSERT_TRUE(plat::MapComPort(9, (root.path() / "rfcomm-gone").string()));
  EXPECT_FALSE(plat::ComPortPresent(9));
  plat::SerialDevice port;
  EXPECT_EQ(port.Open(*plat::DevicePathForCom(9)), ENOENT);
  EXPECT_FALSE(port.IsOpen());
}

TEST(DeviceMap, CreatedOnceWhenMissing) {
  TempRoot root;
  plat::EnsureDeviceMap();
  EXPECT_TRUE(std::filesystem::is_directory(plat::DeviceMapDir()));
  // An existing map is the user's: it is never rebuilt.
  plat::MapComPort(200, "/dev/null");
  plat::EnsureDeviceMap();
  EXPECT_EQ(plat::DevicePathForCom(200), "/dev/null");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

TEST(DeviceMap, RelativeLinksAreTakenFromTheMapFolder) {
  TempRoot root;
  fs::create_directories(root.path() / "dev");
  std::ofstream(root.path() / "dev" / "ttyHand").put('x');
  fs::create_directories(plat::DeviceMapDir());
  // Made by hand, as a user would: relative to the map's own folder.
  fs::create_symlink("../dev/ttyHand", plat::DeviceMapDir() / "com3");
  const fs::path before = fs::current_path();
  // With the working directory at "/", the link still resolves, so it is read relative to the map
  // folder and not the process's directory.
  fs::current_path("/");
  const std::string expected = (root.path() / "dev" / "ttyHand").string();
  EXPECT_EQ(plat::DevicePathForCom(3), expected);
  EXPECT_TRUE(plat::ComPortPresent(3));
  auto ports = plat::ListComPorts();
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].devicePath, expected);
  // A relative path given by a program is its working directory's.
  fs::current_path(root.path());
  // A relative path is resolved against the working directory at call time and is stored as an
  // absolute link.
  ASSERT_TRUE(plat::MapComPort(4, "dev/ttyHand"));
  fs::current_path(before);
  EXPECT_EQ(fs::read_symlink(plat::DeviceMapDir() / "com4"), expected);
}

TEST(DeviceMap, NewMapNamesUsbDevicesByTheirStableLink) {
  TempRoot root;
  const fs::path dev = root.path() / "dev";
  fs::create_directories(dev / "serial" / "by-id");
  for (const char* name : {"ttyUSB0", "ttyUSB1", "rfcomm0", "ttyS0"}) std::ofstream(dev / name).put('x');
  fs::create_symlink("../../ttyUSB1", dev / "serial" / "by-id" / "usb-Maker_GPS_0001-if00-port0");
  // Of the four files, ttyS0 gets no entry, and ttyUSB1 is entered under its by-id link instead of
  // its kernel name, giving three ports in the order checked below.
  plat::EnsureDeviceMapFrom(dev);
  auto ports = plat::ListComPorts();
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].devicePath, (dev / "rfcomm0").string());
  EXPECT_EQ(ports[1].devicePath, (dev / "ttyUSB0").string());
  EXPECT_EQ(ports[2].devicePath, (dev / "serial/by-id/usb-Maker_GPS_0001-if00-port0").string());
  EXPECT_EQ(ports[2].kernelPath, fs::canonical(dev / "ttyUSB1").string());
  // The kernel path may be left empty when the entry is already the kernel device.
  EXPECT_TRUE(ports[1].kernelPath.empty() ||
              ports[1].kernelPath == fs::canonical(dev / "ttyUSB0").string());
  // Unplugged and plugged in again as another ttyUSB: the same COM number.
  fs::remove(dev / "serial" / "by-id" / "usb-Maker_GPS_0001-if00-port0");
  // COM3 follows the by-id link: removing the link makes the port absent, and relinking it to
  // ttyUSB2 brings it back with the new kernel path.
  EXPECT_FALSE(plat::ComPortPresent(3));
  std::ofstream(dev / "ttyUSB2").put('x');
  fs::create_symlink("../../ttyUSB2", dev / "serial" / "by-id" / "usb-Maker_GPS_0001-if00-port0");
  EXPECT_TRUE(plat::ComPortPresent(3));
  EXPECT_EQ(plat::ListComPorts()[2].kernelPath, fs::canonical(dev / "ttyUSB2").string());
}

}  // namespace
