/*
 * CMDMsg is tested against a scripted receiver at the far end of a pseudo-terminal: PtyPeer
 * answers each framed command through the responder a test installs and keeps the payloads it
 * received. Each fixture test opens the FramedLink and binds CMDMsg to it with Initial before any
 * command. The tests pin down the payload each setter sends, the argument checks that send
 * nothing, and how a reply decides the return code: 0 success, 2 a wrong or mismatched reply, 3 a
 * bad argument, 7 no reply, 8 a failed write, 10 a refused password, or the receiver's own code
 * from an error reply.
 */
#include <link/cmd_msg.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <pty.h>
#include <thread>
#include <unistd.h>

#include "../platform/temp_root.h"
#include "pty_peer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers every command as a well-behaved receiver: echo the ID and request.
Bytes Echo(const Bytes& payload) { return Frame(payload); }

struct CmdMsgTest : ::testing::Test {
  TempRoot root;
  PtyPeer peer{2};
  FramedLink link;
  CMDMsg cmd;
  // SetUp asserts that the port opened, so a test body never runs against a closed link.
  void SetUp() override {
    ASSERT_EQ(link.OpenPort(57600, 2), 0u);
    cmd.Initial(&link);
  }
  // Lists the payloads the peer received, oldest first, so back() is the last command sent.
  std::vector<Bytes> Sent() {
    std::vector<Bytes> out;
    for (auto& a : peer.Frames()) out.push_back(a.payload);
    return out;
  }
};

TEST_F(CmdMsgTest, SettersSendTheirBlocksAndTakeTheEcho) {
  NavParam nav;
  nav.ggaRate = 1;
  nav.rmcRate = 1;
  nav.elevationMaskTenths = 900;
  nav.dopMaskType = NavParam::kPdop;
  nav.pdopMask = 10;
  peer.SetResponder([](const Bytes& p) {
    Bytes r = p;
    // Only one byte of the echo is changed; SetNavParam copies the echoed block back into nav,
    // which is why hdopMask reads 2 afterwards.
    if (p[0] == kCmdSetNavParam) r[14] = 2;  // the receiver changed the HDOP mask
    return Frame(r);
  });
  ASSERT_EQ(cmd.SetNavParam(&nav), 0u);
  EXPECT_EQ(nav.hdopMask, 2);
  EXPECT_EQ(Sent().back(), (Bytes{0x15, 1, 0, 0, 0, 1, 0, 50, 0, 0x84, 0x03, 1, 0, 10, 0, 0, 0}));

  PowerParam power;
  power.mode = PowerParam::kManualMode;
  power.onTimeMs = 900;
  power.updatePeriodMs = 10000;
  ASSERT_EQ(cmd.SetPowerManager(&power), 0u);
  EXPECT_EQ(Sent().back(), (Bytes{0x12, 3, 0, 0, 0, 0x84, 0x03, 0, 0, 0x10, 0x27, 0, 0, 1, 0, 0, 0}));

  DatalogParam log;
  log.enabled = 1;
  log.timeIntervalS = 93784;
  log.speedLimitKmh = 1.0f;
  ASSERT_EQ(cmd.SetDatalogParam(&log), 0u);
  EXPECT_EQ(Sent().back(), (Bytes{0x23, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x6E, 0x01, 0,
                                  0, 0, 0, 0, 0, 0, 0x80, 0x3F}));

  ASSERT_EQ(cmd.SetProtocol(kProtocolSirf), 0u);
  EXPECT_EQ(Sent().back(), (Bytes{0x46, 2}));
  ASSERT_EQ(cmd.EnablePassword(7), 0u);
  EXPECT_EQ(Sent().back(), (Bytes{0x39, 1}));
  ASSERT_EQ(cmd.SetDeviceName("ABCDEFGHIJKLMN"), 0u);
  Bytes name = {0x09, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 0};
  EXPECT_EQ(Sent().back(), name);
}

// Each bad argument returns 3 before anything is written: a 15-character name (14 fit), a password
// with a non-digit or too few digits, a five-digit new password, and in manual mode an on-time
// under 200 ms or an update period over 10000 ms.
TEST_F(CmdMsgTest, ArgumentChecksSendNothing) {
  peer.SetResponder(Echo);
  EXPECT_EQ(cmd.SetDeviceName("ABCDEFGHIJKLMNO"), 3u);
  EXPECT_EQ(cmd.VerifyPassword("12a4"), 3u);
  EXPECT_EQ(cmd.VerifyPassword("123"), 3u);
  EXPECT_EQ(cmd.ChangePassword("12345"), 3u);
  PowerParam power;
  power.mode = PowerParam::kManualMode;
  power.onTimeMs = 199;
  power.updatePeriodMs = 1000;
  EXPECT_EQ(cmd.SetPowerManager(&power), 3u);
  power.onTimeMs = 200;
  power.updatePeriodMs = 10001;
  EXPECT_EQ(cmd.SetPowerManager(&power), 3u);
  // The short wait gives any stray write time to reach the peer before the check that it received
  // nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(peer.Received().empty());
  power.mode = 1;  // any on-time is accepted in the other modes
  power.onTimeMs = 5;
  EXPECT_EQ(cmd.SetPowerManager(&power), 0u);
}

TEST_F(CmdMsgTest, RepliesDecideTheResult) {
  peer.SetResponder([](const Bytes& p) -> Bytes {
    switch (p[0]) {
      case kCmdVerifyPassword: return Frame({0x40, p[1] == '1' ? uint8_t(1) : uint8_t(0)});
      case kCmdAck: return Frame({0x03, 0x05});
      case kCmdFactoryReset: return Frame({0x37, 0x00});
      case kCmdDeleteDatalogs: return Frame({0x34, 0x01});
      case kCmdChangePassword: return Frame({0x41, 0x01});
      case kCmdSetDeviceName: return Frame({0x09, 'X', 0});
      case kCmdEnablePassword: return Frame({0x39, 0x00});
      case kCmdQueryVariant: return Frame({0x01, 0x05});
      case kCmdGetBattery: return Frame({0x47, 0x01});
      case kCmdSetProtocol: return Frame({0x03, 0x00});
      case kCmdGetDatalogInfo: return Frame({0x24, 0x10, 0x27, 0, 0, 0, 0, 0, 0x3F});
      default: return Frame({0x02, 0x00});  // a reply to another command
    }
  });
  EXPECT_EQ(cmd.VerifyPassword("1234"), 0u);
  EXPECT_EQ(cmd.VerifyPassword("0234"), 10u);
  EXPECT_EQ(cmd.Ack(), 5u);                 // the receiver's own code
  EXPECT_EQ(cmd.FactoryReset(), 2u);        // status not 1
  EXPECT_EQ(cmd.DeleteDatalogs(), 0u);
  EXPECT_EQ(cmd.ChangePassword("9876"), 0u);
  EXPECT_EQ(cmd.SetDeviceName("Y"), 2u);    // echo of another name
  EXPECT_EQ(cmd.EnablePassword(1), 2u);     // echo of another flag
  EXPECT_EQ(cmd.SetProtocol(1), 2u);        // an error reply with code 0 is no success
  uint8_t variant = 0, battery = 0;
  // QueryVariant sends its selector after the command code, and kVariantSelector goes out as 12.
  EXPECT_EQ(cmd.QueryVariant(kVariantSelector, &variant), 0u);
  EXPECT_EQ(variant, 5);
  EXPECT_EQ(Sent().back(), (Bytes{0x01, 12}));
  EXPECT_EQ(cmd.GetBattery(&battery), 0u);
  EXPECT_EQ(battery, 1);
  uint32_t records = 0;
  float share = 0;
  EXPECT_EQ(cmd.GetDatalogInfo(&records, &share), 0u);
  EXPECT_EQ(records, 10000u);
  EXPECT_FLOAT_EQ(share, 0.5f);
  std::array<uint8_t, kAllParamSize> block{};
  EXPECT_EQ(cmd.GetAllParam(&block), 2u);   // reply to another command
}

// A reply with the right code but fewer bytes than kAllParamSize gives 2 and leaves block
// untouched, which the 0xEE fill shows.
TEST_F(CmdMsgTest, ShortReplyIsNotTakenAsTheBlock) {
  peer.SetResponder([](const Bytes&) { return Frame({0x49, 0x01, 0x02}); });
  std::array<uint8_t, kAllParamSize> block;
  block.fill(0xEE);
  EXPECT_EQ(cmd.GetAllParam(&block), 2u);
  EXPECT_EQ(block[0], 0xEE);
}

TEST_F(CmdMsgTest, GetAllParamDecodesEveryField) {
  // Every field the test does not set stays zero, so each expectation below can only come from the
  // byte written for it.
  Bytes reply(1 + kAllParamSize, 0);
  reply[0] = 0x49;
  // A name that fills its 15 bytes with no NUL must not run into the firmware.
  std::memcpy(&reply[1], "FIFTEEN-CHARSXY", 15);
  std::memcpy(&reply[16], "3.13.1.39", 9);
  reply[31] = 1;
  reply[32] = 1;
  reply[33] = 2;
  reply[37] = 3;
  WriteU32(&reply[41], 700);
  WriteU32(&reply[45], 2000);
  reply[53] = 1;
  WriteU16(&reply[61], 75);
  reply[63] = 2;
  reply[66] = 12;
  WriteU32(&reply[69], 1);
  WriteU32(&reply[81], 93784);
  peer.SetResponder([reply](const Bytes&) { return Frame(reply); });
  std::array<uint8_t, kAllParamSize> block{};
  ASSERT_EQ(cmd.GetAllParam(&block), 0u);
  AllParams all = AllParams::Decode(block);
  EXPECT_EQ(all.deviceName, "FIFTEEN-CHARSXY");
  EXPECT_EQ(all.firmwareVersion, "3.13.1.39");
  EXPECT_TRUE(all.passwordEnabled);
  EXPECT_TRUE(all.batteryLow);
  EXPECT_FALSE(all.nmea);
  EXPECT_EQ(all.power.mode, 3);
  EXPECT_EQ(all.power.onTimeMs, 700u);
  EXPECT_EQ(all.power.updatePeriodMs, 2000u);
  EXPECT_EQ(all.nav.ggaRate, 1);
  EXPECT_EQ(all.nav.elevationMaskTenths, 75);
  EXPECT_EQ(all.nav.dopMaskType, 2);
  EXPECT_EQ(all.nav.hdopMask, 12);
  EXPECT_EQ(all.datalog.enabled, 1u);
  EXPECT_EQ(all.datalog.timeIntervalS, 93784u);
}

TEST_F(CmdMsgTest, LostRepliesAreSentAgainUpToThreeTimes) {
  int calls = 0;
  // The first two sends get no answer and the third is answered, so Ack succeeds after exactly
  // three sends.
  peer.SetResponder([&](const Bytes&) { return ++calls < 3 ? Bytes{} : Frame({0x02, 0x00}); });
  EXPECT_EQ(cmd.Ack(), 0u);
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(CmdMsgTest, NoReplyAfterThreeSendsGivesSeven) {
  auto start = Clock::now();
  // With no responder, each of the three sends waits out its reply timeout, so the call takes at
  // least 6 s in all (3 x 2000 ms).
  EXPECT_EQ(cmd.Ack(), 7u);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_GE(waited.count(), 3 * 2000);
}

TEST_F(CmdMsgTest, BatteryIsAskedOnce) {
  // Unlike Ack, GetBattery sends only once and gives 7 without retrying.
  EXPECT_EQ(cmd.GetBattery(nullptr), 7u);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(CmdMsgTest, WriteFailureGivesEight) {
  // After the link is closed every write fails, and each command, Login and Logout included,
  // reports 8.
  link.ClosePort();
  EXPECT_EQ(cmd.Ack(), 8u);
  EXPECT_EQ(cmd.Logout(), 8u);
  EXPECT_EQ(cmd.Login(), 8u);
}

TEST_F(CmdMsgTest, LoginWritesTheSwitchFiveTimes) {
  EXPECT_STREQ(LoginText(), "$QVTX815*37\r\n");
  const auto& uart = LoginUartMessage();
  EXPECT_EQ(uart[0], 0xA0);
  EXPECT_EQ(uart[3], 0x31);
  EXPECT_EQ(uart[4], 0xA5);
  EXPECT_EQ(uart[53], 0x04);
  EXPECT_EQ(uart[54], 0xB2);
  EXPECT_EQ(uart[56], 0xB3);
  auto start = Clock::now();
  // Login writes its rounds spaced out rather than in one burst, so the whole call takes at least
  // 750 ms.
  ASSERT_EQ(cmd.Login(), 0u);
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
            750);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Bytes got = peer.Received();
  // Each round is the 13-byte text followed by the 57-byte UART message, 70 bytes in all, repeated
  // five times with nothing in between.
  ASSERT_EQ(got.size(), 5u * (13 + 57));
  Bytes one(LoginText(), LoginText() + 13);
  one.insert(one.end(), uart.begin(), uart.end());
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(std::equal(one.begin(), one.end(), got.begin() + i * 70)) << i;
}

TEST_F(CmdMsgTest, LogoutWritesTwoFramesApart) {
  ASSERT_EQ(cmd.Logout(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto frames = peer.Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].payload, Bytes{0x44});
  EXPECT_EQ(frames[1].payload, Bytes{0x44});
  // The two identical frames must be at least 590 ms apart on arrival.
  auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(frames[1].at - frames[0].at);
  EXPECT_GE(gap.count(), 590);
}

// The session's end as the programs make it: Logout, then the port closes at
// once. A receiver that reads its line only later still gets both frames.
TEST(CmdMsgClose, LogoutThenCloseDeliversBothFrames) {
  TempRoot root;
  char name[256];
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  FramedLink link;
  ASSERT_EQ(link.Open(name, 57600), kSpOk);
  CMDMsg cmd;
  cmd.Initial(&link);
  ASSERT_EQ(cmd.Logout(), 0u);
  // Closing right after Logout must not drop the second frame that is still pending, and the loop
  // below drains everything the master end can still read.
  ASSERT_EQ(link.ClosePort(), 0u);
  Bytes got;
  uint8_t buf[64];
  ssize_t n;
  while ((n = ::read(master, buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
  ::close(master);
  const Bytes one = Frame({0x44});
  Bytes both = one;
  both.insert(both.end(), one.begin(), one.end());
  EXPECT_EQ(got, both);
}

}  // namespace
