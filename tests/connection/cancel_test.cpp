// Cancel in the Connecting wait ends the attempt at once and leaves the link
// ready for the next one.
#include "../platform/temp_root.h"
#include "fake_ui.h"
#include "sim_port.h"

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>

#include <gtest/gtest.h>

#include <chrono>

using connection::CConnectionManager;
using namespace std::chrono_literals;

namespace {

class ConnectionCancel : public ::testing::Test {
 protected:
  TempRoot root;
  RecordingMessages messages;
  CConnectionManager manager;
};

TEST_F(ConnectionCancel, CancelDuringABlockedReadThenAConnectSucceeds) {
  auto receiver = StartReceiverOnCom(3);
  receiver->InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
  // The login's writes take 750 ms; at 1200 ms QueryVariant waits in a read.
  ScriptedWait cancelling(1200ms);
  manager.SetConnectingWait(&cancelling);
  EXPECT_EQ(manager.Connect(3, 57600), 0);
  const auto returned = std::chrono::steady_clock::now();
  EXPECT_LT(returned - cancelling.cancelledAt, 500ms);
  EXPECT_FALSE(manager.IsConnected());
  EXPECT_FALSE(manager.Link().IsOpen());

  receiver->ClearFaults();
  ScriptedWait wait;
  manager.SetConnectingWait(&wait);
  EXPECT_EQ(manager.Connect(3, 57600), 1);
  EXPECT_TRUE(manager.IsConnected());
}

TEST_F(ConnectionCancel, CancelDuringTheLoginWritesEndsAtOnce) {
  auto receiver = StartReceiverOnCom(3);
  ScriptedWait cancelling(200ms);
  manager.SetConnectingWait(&cancelling);
  EXPECT_EQ(manager.Connect(3, 57600), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelling.cancelledAt, 500ms);
  EXPECT_EQ(FramesWithId(*receiver, kCmdQueryVariant), 0u);
  EXPECT_FALSE(manager.Link().IsOpen());
}

TEST_F(ConnectionCancel, AReceiverAlreadyLoggedInStillGetsItsLogout) {
  auto receiver = StartReceiverOnCom(3);
  // Each reply comes 1500 ms late: QueryVariant answers at about 2250 ms,
  // Ack at 3750 ms (logged in), GetAllParam would at 5250 ms.
  receiver->DelayReplies(1500ms, 3);
  ScriptedWait cancelling(4500ms);
  manager.SetConnectingWait(&cancelling);
  EXPECT_EQ(manager.Connect(3, 57600), 0);
  EXPECT_EQ(FramesWithId(*receiver, kCmdAck), 1u);
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_FALSE(manager.Link().IsOpen());
}

TEST_F(ConnectionCancel, CancelledScanReturnsAtOnceAndClosesThePort) {
  auto silent = StartReceiverOnCom(3);
  silent->SetSilent(true);
  ScriptedWait cancelling(500ms);
  manager.SetConnectingWait(&cancelling);
  EXPECT_EQ(manager.AutoScan(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelling.cancelledAt, 500ms);
  EXPECT_FALSE(manager.Link().IsOpen());
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
