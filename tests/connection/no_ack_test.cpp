// A receiver that takes the login but never answers: the full Ack retry
// path with its real time-outs (about 25 s, its own ctest entry).
#include "../platform/temp_root.h"
#include "fake_ui.h"
#include "sim_port.h"

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>
#include <plat/trace.h>

#include <gtest/gtest.h>

namespace {

TEST(ConnectionNoAck, ThreeAckCommandsThenThePortIsClosed) {
  TempRoot root;
  auto receiver = StartReceiverOnCom(2);
  receiver->InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
  std::vector<std::string> traces;
  plat::SetTraceHook([&](std::string_view t) { traces.emplace_back(t); });

  RecordingMessages messages;
  ScriptedWait wait;
  connection::CConnectionManager manager;
  manager.SetMessages(&messages);
  manager.SetConnectingWait(&wait);
  EXPECT_EQ(manager.Connect(2, 57600), 0);
  plat::SetTraceHook({});

  // Three Ack commands, each sent three times; no block asked. The login
  // may have gone through, so the receiver is logged out all the same.
  EXPECT_EQ(FramesWithId(*receiver, kCmdQueryVariant), 3u);
  EXPECT_EQ(FramesWithId(*receiver, kCmdAck), 9u);
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetAllParam), 0u);
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "ACK error"), 3);
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_FALSE(manager.Link().IsOpen());
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
