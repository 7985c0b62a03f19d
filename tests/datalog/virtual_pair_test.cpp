/*
 * Create starts a helper program that makes two linked terminals, maps them to the first free COM
 * numbers and stores those numbers under kVirtualPortsKey, where DiscoverVirtualPorts reads them
 * back. Remove undoes both the mappings and the stored values, and releases the lock that lets
 * only one pair exist at a time. Each test makes a TempRoot first and relies on starting with no
 * COM mappings or stored values. The tests cover number choice, the lock, stale entries from a
 * killed pair, a missing or failing helper, and the helper ending.
 */
#include <datalog/virtual_pair.h>
#include <datalog/virtual_ports.h>

#include <plat/device_map.h>
#include <plat/registry.h>
#include <plat/serial_device.h>

#include "../platform/temp_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <sys/stat.h>

namespace {

using datalog::VirtualPair;

// Gives nullopt both when the key is absent and when the value is, so the tests read a false
// result as the pair's entry being gone.
std::optional<uint32_t> RegistryValue(const char* name) {
  auto key = plat::RegKey::Open(datalog::kVirtualPortsKey);
  return key ? key->QueryDword(name) : std::nullopt;
}

TEST(VirtualPair, TakesTheFirstFreeNumbersAndNamesThemInTheRegistry) {
  TempRoot root;
  // A real port already has COM1 and COM3: the pair gets 2 and 4.
  ASSERT_TRUE(plat::MapComPort(1, "/dev/null"));
  ASSERT_TRUE(plat::MapComPort(3, "/dev/null"));
  VirtualPair pair;
  ASSERT_EQ(pair.Create(), datalog::kPairOk);
  // Numbers are taken in order while skipping those in use: COM1 and COM3 are held, so feed gets 2
  // and map gets 4.
  EXPECT_EQ(pair.Feed().port, 2);
  EXPECT_EQ(pair.Map().port, 4);
  EXPECT_EQ(plat::DevicePathForCom(2), pair.Feed().devicePath);
  EXPECT_EQ(plat::DevicePathForCom(4), pair.Map().devicePath);
  EXPECT_EQ(RegistryValue(datalog::kFeedPortValue), 2u);
  EXPECT_EQ(RegistryValue(datalog::kMapPortValue), 4u);
  datalog::VirtualPorts ports;
  // Discovery returns 1 only when both numbers are found.
  ASSERT_EQ(datalog::DiscoverVirtualPorts(&ports), 1);
  EXPECT_EQ(ports.feedPort, 2);
  EXPECT_EQ(ports.mapPort, 4);
  EXPECT_TRUE(pair.Alive());

  // What goes in at the feed port comes out at the map side, through the map.
  plat::SerialDevice feed, map;
  ASSERT_EQ(feed.Open(*plat::DevicePathForCom(2)), 0);
  ASSERT_EQ(map.Open(*plat::DevicePathForCom(4)), 0);
  map.SetTimeouts({0, 0, 3000, 0, 0});
  feed.SetTimeouts({0, 0, 0, 5, 150});
  const std::string line = "$GPGSA,A,3,,,,,,,,,,,,,1.5,0.9,,*33\r\n";
  size_t moved = 0;
  // Bytes written on the feed device arrive on the map device, which shows that the two mapped
  // paths are the ends of one link.
  ASSERT_EQ(feed.Write(line.data(), line.size(), &moved), 0);
  std::string got(line.size(), '\0');
  ASSERT_EQ(map.Read(got.data(), got.size(), &moved), 0);
  EXPECT_EQ(got.substr(0, moved), line);
  feed.Close();
  map.Close();

  // Remove clears only the pair's own mappings; COM1, which points at another device, is kept.
  pair.Remove();
  EXPECT_FALSE(plat::DevicePathForCom(2));
  EXPECT_FALSE(plat::DevicePathForCom(4));
  EXPECT_EQ(plat::DevicePathForCom(1), "/dev/null");
  EXPECT_FALSE(RegistryValue(datalog::kFeedPortValue));
  EXPECT_FALSE(RegistryValue(datalog::kMapPortValue));
  EXPECT_EQ(datalog::DiscoverVirtualPorts(&ports), 0);
}

TEST(VirtualPair, OnlyOneAtATimeAndTheNextMayFollow) {
  TempRoot root;
  VirtualPair first;
  ASSERT_EQ(first.Create(), datalog::kPairOk);
  VirtualPair second;
  EXPECT_EQ(second.Create(), datalog::kPairAlreadyRunning);
  // The refusal names the process that holds the lock, and here that is this test process itself.
  EXPECT_EQ(second.OtherPid(), static_cast<int>(::getpid()));
  // The refused one took nothing: the first pair's entries are intact.
  EXPECT_EQ(plat::DevicePathForCom(first.Map().port), first.Map().devicePath);
  first.Remove();
  // Once Remove has released the lock a new Create succeeds, and with nothing else mapped it
  // starts again at COM1.
  EXPECT_EQ(second.Create(), datalog::kPairOk);
  EXPECT_EQ(second.Feed().port, 1);
}

TEST(VirtualPair, MissingHelperLeavesNothingBehind) {
  TempRoot root;
  VirtualPair pair;
  // A helper that cannot be found must leave no COM mapping, no stored value and no lock behind.
  EXPECT_EQ(pair.Create("no-such-helper-program"), datalog::kPairNoHelper);
  EXPECT_TRUE(plat::ListComPorts().empty());
  EXPECT_FALSE(RegistryValue(datalog::kFeedPortValue));
  // The lock went with it.
  VirtualPair next;
  EXPECT_EQ(next.Create(), datalog::kPairOk);
}

TEST(VirtualPair, HelperThatMakesNoTerminalsIsReported) {
  TempRoot root;
  const auto fake = root.path() / "fake-socat";
  // A helper script that exits at once without making any terminals; Create reports
  // kPairNotCreated and again maps nothing.
  std::ofstream(fake) << "#!/bin/sh\nexit 3\n";
  ::chmod(fake.c_str(), 0755);
  VirtualPair pair;
  EXPECT_EQ(pair.Create(fake.string()), datalog::kPairNotCreated);
  EXPECT_TRUE(plat::ListComPorts().empty());
}

TEST(VirtualPair, EntriesOfAKilledPairAreClearedAndTheirNumbersReused) {
  TempRoot root;
  // What a pair killed without cleanup left: COM1, COM2 into the folder, and the values.
  const auto folder = VirtualPair::Folder();
  ASSERT_TRUE(plat::MapComPort(1, (folder / "feed").string()));
  ASSERT_TRUE(plat::MapComPort(2, (folder / "map").string()));
  ASSERT_TRUE(plat::MapComPort(3, "/dev/null"));
  auto key = plat::RegKey::Create(datalog::kVirtualPortsKey);
  key->SetDword(datalog::kFeedPortValue, 1);
  key->SetDword(datalog::kMapPortValue, 2);
  VirtualPair pair;
  ASSERT_EQ(pair.Create(), datalog::kPairOk);
  EXPECT_EQ(pair.Feed().port, 1);
  EXPECT_EQ(pair.Map().port, 2);
  EXPECT_EQ(plat::DevicePathForCom(3), "/dev/null");
}

TEST(VirtualPair, HelperEndingIsNoticed) {
  TempRoot root;
  VirtualPair pair;
  ASSERT_EQ(pair.Create(), datalog::kPairOk);
  ASSERT_TRUE(pair.Alive());
  // socat removes its links as it ends; the pair sees its helper gone.
  ASSERT_GT(pair.HelperPid(), 0);
  ::kill(pair.HelperPid(), SIGTERM);
  // Polls for up to about three seconds (300 x 10 ms) for Alive to turn false after the helper is
  // signalled.
  for (int i = 0; i < 300 && pair.Alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(pair.Alive());
}

TEST(VirtualPorts, DiscoveryNeedsBothNumbers) {
  TempRoot root;
  datalog::VirtualPorts ports;
  EXPECT_EQ(datalog::DiscoverVirtualPorts(&ports), 0);  // no key
  auto key = plat::RegKey::Create(datalog::kVirtualPortsKey);
  key->SetDword(datalog::kFeedPortValue, 5);
  EXPECT_EQ(datalog::DiscoverVirtualPorts(&ports), 0);
  // 0xFFFFFFFF, read as -1, is not accepted as a port number, so discovery still fails.
  key->SetDword(datalog::kMapPortValue, 0xFFFFFFFFu);  // -1
  EXPECT_EQ(datalog::DiscoverVirtualPorts(&ports), 0);
  key->SetDword(datalog::kMapPortValue, 6);
  ASSERT_EQ(datalog::DiscoverVirtualPorts(&ports), 1);
  EXPECT_EQ(ports.feedPort, 5);
  EXPECT_EQ(ports.mapPort, 6);
  // A null output pointer gives 0 even though both numbers are now present.
  EXPECT_EQ(datalog::DiscoverVirtualPorts(nullptr), 0);
}

}  // namespace
