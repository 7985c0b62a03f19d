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
  EXPECT_TRUE(plat::MapComPort(4, "/dev/null"));
  EXPECT_TRUE(plat::MapComPort(255, "/dev/zero"));
  EXPECT_FALSE(plat::MapComPort(0, "/dev/null"));
  EXPECT_FALSE(plat::MapComPort(256, "/dev/null"));
  EXPECT_EQ(plat::DevicePathForCom(4), "/dev/null");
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
