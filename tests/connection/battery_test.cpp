// The battery poll of a connected receiver. Each failed poll waits out the
// real 2000 ms read, so these run as separate ctest entries.
#include "../platform/temp_root.h"
#include "fake_ui.h"
#include "sim_port.h"

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>

#include <gtest/gtest.h>

using connection::CConnectionManager;

namespace {

class ConnectionBattery : public ::testing::Test {
 protected:
  void SetUp() override {
    receiver = StartReceiverOnCom(3);
    manager.SetConnectingWait(&wait);
    manager.SetActivePageRefresh([this] { ++refreshes; });
    manager.SetBatteryStatusChanged([this] { ++statusChanges; });
    ASSERT_EQ(manager.Connect(3, 57600), 1);
    receiver->ClearRecords();
  }

  // One poll as the Connection page asks for it: a request to the link's
  // owner, its notifications drained here as the window's thread would run them.
  int Poll() {
    int alive = 0;
    manager.Owner().Run(connection::JobKind::kBackground, [&] { alive = manager.PollBattery(); });
    return alive;
  }

  TempRoot root;
  std::unique_ptr<sim::Receiver> receiver;
  ScriptedWait wait;
  CConnectionManager manager;
  int refreshes = 0;
  int statusChanges = 0;
};

TEST_F(ConnectionBattery, TwoFailuresThenAnAnswerResetTheCount) {
  receiver->InjectReplyFault(sim::ReplyFault::Drop, 2);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(manager.BatteryFailures(), 2u);
  EXPECT_EQ(statusChanges, 0);
  receiver->SetBatteryLow(true);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(manager.BatteryFailures(), 0u);
  EXPECT_EQ(manager.BatteryLow(), 1u);
  EXPECT_EQ(statusChanges, 1);
  EXPECT_TRUE(manager.IsConnected());
  EXPECT_EQ(refreshes, 0);
  // One send per poll: a poll does not retry.
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetBattery), 3u);
}

TEST_F(ConnectionBattery, ThreeFailuresDisconnectAndRefreshTheActivePage) {
  receiver->InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(Poll(), 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(manager.IsConnected());
  EXPECT_FALSE(manager.Link().IsOpen());
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
  // Not connected any more: the timer's next tick does nothing.
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetBattery), 3u);

  // A new connection starts counting from zero.
  receiver->ClearFaults();
  ASSERT_EQ(manager.Connect(3, 57600), 1);
  receiver->InjectReplyFault(sim::ReplyFault::Drop, 1);
  EXPECT_EQ(Poll(), 1);
  EXPECT_TRUE(manager.IsConnected());
}

TEST_F(ConnectionBattery, StaysOffTheLinkWhileADownloadOrConversionRuns) {
  manager.SetDownloadActive(true);
  EXPECT_EQ(Poll(), 1);
  manager.SetDownloadActive(false);
  manager.SetConvertActive(true);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetBattery), 0u);
  manager.SetConvertActive(false);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetBattery), 1u);
  EXPECT_EQ(statusChanges, 1);
}

}  // namespace
