// The link against the simulated receiver over a real pseudo-terminal.
#include <link/cmd_msg.h>

#include <plat/device_map.h>
#include <sim/receiver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "../platform/temp_root.h"

namespace {

using namespace std::chrono_literals;

// Each test runs a simulated receiver behind a pseudo-terminal, which the link reaches as COM port
// 6.
struct LinkSimTest : ::testing::Test {
  TempRoot root;
  std::unique_ptr<sim::Receiver> receiver;
  FramedLink link;
  CMDMsg cmd;

  void StartReceiver(sim::ReceiverOptions options = {}) {
    // Whatever options a test passes, ttffScale is always set to 0.01.
    options.ttffScale = 0.01;
    receiver = std::make_unique<sim::Receiver>(options);
    ASSERT_EQ(receiver->Start(), 0);
    // Binds port number 6 to the receiver's device path, so that OpenPort(57600, 6) opens the
    // simulated receiver.
    ASSERT_TRUE(plat::MapComPort(6, receiver->DevicePath()));
    ASSERT_EQ(link.OpenPort(57600, 6), 0u);
    cmd.Initial(&link);
    ASSERT_EQ(cmd.Login(), 0u);
    // The test goes on only once the login has put the receiver into its configuration protocol,
    // within two seconds.
    ASSERT_TRUE(receiver->WaitFor([&] { return receiver->InConfigProtocol(); }, 2000ms));
  }
  // The port is closed before the receiver stops.
  void TearDown() override {
    link.ClosePort();
    if (receiver) receiver->Stop();
  }
  // Counts the frames the receiver got that start with `id`, so that resends show up in the total.
  size_t FramesWithId(uint8_t id) {
    size_t n = 0;
    for (const auto& f : receiver->ReceivedFrames())
      if (!f.empty() && f[0] == id) ++n;
    return n;
  }
};

TEST_F(LinkSimTest, LoginQueryAndReadAllParameters) {
  sim::ReceiverOptions options;
  options.name = "Trail Logger";
  options.firmware = "3.13.1.39";
  options.variant = 5;
  options.batteryLow = true;
  options.nav.elevationMaskTenths = 75;
  options.power.mode = 3;
  options.power.onTimeMs = 700;
  options.power.periodMs = 2000;
  // 93784 is larger than 65535, so the decoded interval must hold more than 16 bits to come back
  // unchanged.
  options.datalog.intervalSeconds = 93784;
  StartReceiver(options);
  uint8_t variant = 0;
  ASSERT_EQ(cmd.QueryVariant(kVariantSelector, &variant), 0u);
  EXPECT_EQ(variant, 5);
  ASSERT_EQ(cmd.Ack(), 0u);
  std::array<uint8_t, kAllParamSize> block{};
  ASSERT_EQ(cmd.GetAllParam(&block), 0u);
  // The raw block must match the receiver's own block byte for byte before the decoded fields are
  // checked.
  EXPECT_EQ(block, receiver->ParameterBlock());
  AllParams all = AllParams::Decode(block);
  EXPECT_EQ(all.deviceName, "Trail Logger");
  EXPECT_EQ(all.firmwareVersion, "3.13.1.39");
  EXPECT_FALSE(all.passwordEnabled);
  EXPECT_TRUE(all.batteryLow);
  EXPECT_TRUE(all.nmea);
  EXPECT_EQ(all.nav.elevationMaskTenths, 75);
  EXPECT_EQ(all.power.mode, 3);
  EXPECT_EQ(all.power.onTimeMs, 700u);
  EXPECT_EQ(all.power.updatePeriodMs, 2000u);
  EXPECT_EQ(all.datalog.timeIntervalS, 93784u);
  uint8_t battery = 0;
  ASSERT_EQ(cmd.GetBattery(&battery), 0u);
  EXPECT_NE(battery, 0);
}

TEST_F(LinkSimTest, EverySetterRoundTrips) {
  StartReceiver();
  ASSERT_EQ(cmd.SetDeviceName("Renamed"), 0u);
  NavParam nav;
  nav.ggaRate = 2;
  nav.gsvRate = 5;
  nav.elevationMaskTenths = 900;
  nav.dopMaskType = NavParam::kHdop;
  nav.gdopMask = 40;
  nav.pdopMask = 40;
  nav.hdopMask = 12;
  nav.sbas = 1;
  ASSERT_EQ(cmd.SetNavParam(&nav), 0u);
  PowerParam power;
  power.mode = PowerParam::kManualMode;
  power.onTimeMs = 900;
  power.updatePeriodMs = 2000;
  ASSERT_EQ(cmd.SetPowerManager(&power), 0u);
  DatalogParam log;
  log.enabled = 1;
  log.overwrite = 0;
  log.noAltitude = 1;
  log.distanceIntervalM = 50;
  log.speedLimitKmh = 80.5f;
  ASSERT_EQ(cmd.SetDatalogParam(&log), 0u);
  ASSERT_EQ(cmd.SetProtocol(kProtocolSirf), 0u);

  std::array<uint8_t, kAllParamSize> block{};
  ASSERT_EQ(cmd.GetAllParam(&block), 0u);
  AllParams all = AllParams::Decode(block);
  EXPECT_EQ(all.deviceName, "Renamed");
  // Each setter's section is compared in encoded form. The kProtocolSirf setting shows up as nmea
  // being false.
  EXPECT_EQ(all.nav.Encode(), nav.Encode());
  EXPECT_EQ(all.power.Encode(), power.Encode());
  EXPECT_EQ(all.datalog.Encode(), log.Encode());
  EXPECT_FALSE(all.nmea);

  uint32_t records = 99;
  float share = -1;
  ASSERT_EQ(cmd.GetDatalogInfo(&records, &share), 0u);
  EXPECT_GE(share, 0.0f);
  EXPECT_LE(share, 1.0f);
  ASSERT_EQ(cmd.DeleteDatalogs(), 0u);
  ASSERT_EQ(cmd.FactoryReset(), 0u);
  ASSERT_EQ(cmd.GetAllParam(&block), 0u);
  // After FactoryReset, the device name is back to the default in the simulator's options.
  EXPECT_EQ(AllParams::Decode(block).deviceName, sim::ReceiverOptions{}.name);
}

TEST_F(LinkSimTest, PasswordVerifyChangeAndProtection) {
  sim::ReceiverOptions options;
  options.passwordEnabled = true;
  options.password = "4711";
  StartReceiver(options);
  // A wrong password returns 10.
  EXPECT_EQ(cmd.VerifyPassword("1234"), 10u);
  ASSERT_EQ(cmd.VerifyPassword("4711"), 0u);
  ASSERT_EQ(cmd.ChangePassword("2468"), 0u);
  EXPECT_EQ(receiver->Password(), "2468");
  ASSERT_EQ(cmd.EnablePassword(0), 0u);
  std::array<uint8_t, kAllParamSize> block{};
  ASSERT_EQ(cmd.GetAllParam(&block), 0u);
  // EnablePassword(0) clears the flag byte at kPasswordOffset. A non-zero argument such as 7 sets
  // it to 1.
  EXPECT_EQ(block[kPasswordOffset], 0);
  ASSERT_EQ(cmd.EnablePassword(7), 0u);
  ASSERT_EQ(cmd.GetAllParam(&block), 0u);
  EXPECT_EQ(block[kPasswordOffset], 1);
}

TEST_F(LinkSimTest, LogoutReturnsTheReceiverToStreaming) {
  StartReceiver();
  ASSERT_EQ(cmd.Logout(), 0u);
  EXPECT_TRUE(receiver->WaitFor([&] { return !receiver->InConfigProtocol(); }, 2000ms));
  // The receiver leaves the protocol on the first frame, so look for both in
  // the raw bytes it got.
  const sim::Bytes logout = {0xAA, 0x55, 0x01, 0x00, 0x44, 0x44, 0x33, 0xCC};
  // Counts every occurrence of the exact eight-byte logout frame in the raw bytes received. After
  // each match, the search restarts one byte further on.
  auto logoutFrames = [&] {
    sim::Bytes got = receiver->ReceivedBytes();
    size_t seen = 0;
    for (auto it = got.begin();
         (it = std::search(it, got.end(), logout.begin(), logout.end())) != got.end(); ++it)
      ++seen;
    return seen;
  };
  EXPECT_TRUE(receiver->WaitFor([&] { return logoutFrames() >= 2; }, 1000ms));
  // Exactly two logout frames were sent, and no more.
  EXPECT_EQ(logoutFrames(), 2u);
}

// Faults: each is recovered as the transaction rules say.
TEST_F(LinkSimTest, CorruptedRepliesAreSentAgain) {
  StartReceiver();
  // Two corrupted checksums make Ack send three times. One bad end mark adds two more sends, for a
  // total of 5.
  receiver->InjectReplyFault(sim::ReplyFault::CorruptChecksum, 2);
  ASSERT_EQ(cmd.Ack(), 0u);
  EXPECT_EQ(FramesWithId(kCmdAck), 3u);
  receiver->InjectReplyFault(sim::ReplyFault::CorruptEndMark, 1);
  ASSERT_EQ(cmd.Ack(), 0u);
  EXPECT_EQ(FramesWithId(kCmdAck), 5u);
  // Noise before a reply is skipped while looking for the start: one send.
  receiver->InjectReplyFault(sim::ReplyFault::NoiseBefore, 1);
  ASSERT_EQ(cmd.Ack(), 0u);
  EXPECT_EQ(FramesWithId(kCmdAck), 6u);
}

TEST_F(LinkSimTest, DroppedReplyIsSentAgain) {
  StartReceiver();
  // A dropped reply makes GetAllParam send its command a second time.
  receiver->InjectReplyFault(sim::ReplyFault::Drop, 1);
  std::array<uint8_t, kAllParamSize> block{};
  ASSERT_EQ(cmd.GetAllParam(&block), 0u);
  EXPECT_EQ(FramesWithId(kCmdGetAllParam), 2u);
}

TEST_F(LinkSimTest, LateReplyWithinTheWindowIsTaken) {
  StartReceiver();
  // A reply delayed by 1.5 seconds is still accepted after a single send.
  receiver->DelayReplies(1500ms, 1);
  ASSERT_EQ(cmd.Ack(), 0u);
  EXPECT_EQ(FramesWithId(kCmdAck), 1u);
}

TEST_F(LinkSimTest, ThreeLostRepliesGiveSeven) {
  StartReceiver();
  // When three replies are lost in a row, Ack returns 7 after the third send and does not try a
  // fourth.
  receiver->InjectReplyFault(sim::ReplyFault::Drop, 3);
  EXPECT_EQ(cmd.Ack(), 7u);
  EXPECT_EQ(FramesWithId(kCmdAck), 3u);
}

TEST_F(LinkSimTest, DroppedLinkFailsTheWriteWithEight) {
  StartReceiver();
  // Once the link is dropped, the write fails and Ack returns 8.
  receiver->DropLink();
  EXPECT_EQ(cmd.Ack(), 8u);
}

}  // namespace
