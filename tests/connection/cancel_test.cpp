// Cancel in the Connecting wait ends the attempt at once and leaves the link
// ready for the next one. Each test cancels at a point of the login (a frame
// the receiver has seen), not at a time; "at once" allows a loaded machine
// its margin yet stays well below the read of two seconds it must cut short.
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

// Well below the 2000 ms read that a cancel must cut short.
constexpr auto kAtOnce = 1200ms;

class ConnectionCancel : public ::testing::Test {
 protected:
  TempRoot root;
  RecordingMessages messages;
  CConnectionManager manager;
};

TEST_F(ConnectionCancel, CancelDuringABlockedReadThenAConnectSucceeds) {
  auto receiver = StartReceiverOnCom(3);
  receiver->InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
  // Once the receiver has QueryVariant, the login waits in a read for a
  // reply that does not come.
  ScriptedWait cancelling([&] { return FramesWithId(*receiver, kCmdQueryVariant) > 0; });
  manager.SetConnectingWait(&cancelling);
  EXPECT_EQ(manager.Connect(3, 57600), 0);
  const auto returned = std::chrono::steady_clock::now();
  EXPECT_LT(returned - cancelling.cancelledAt, kAtOnce);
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
  // The login's text is on its way (it takes 750 ms to write).
  ScriptedWait cancelling([&] { return !receiver->ReceivedBytes().empty(); });
  manager.SetConnectingWait(&cancelling);
  EXPECT_EQ(manager.Connect(3, 57600), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelling.cancelledAt, kAtOnce);
  EXPECT_EQ(FramesWithId(*receiver, kCmdQueryVariant), 0u);
  EXPECT_FALSE(manager.Link().IsOpen());
}

TEST_F(ConnectionCancel, AReceiverAlreadyLoggedInStillGetsItsLogout) {
  auto receiver = StartReceiverOnCom(3);
  // Each reply comes 1500 ms late; the cancel comes while GetAllParam waits
  // for its reply, after the Ack has logged the receiver in.
  receiver->DelayReplies(1500ms, 3);
  ScriptedWait cancelling([&] { return FramesWithId(*receiver, kCmdGetAllParam) > 0; });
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
  // The scan waits up to 2000 ms for the first byte of the silent port.
  ScriptedWait cancelling(200ms);
  manager.SetConnectingWait(&cancelling);
  EXPECT_EQ(manager.AutoScan(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelling.cancelledAt, kAtOnce);
  EXPECT_FALSE(manager.Link().IsOpen());
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
