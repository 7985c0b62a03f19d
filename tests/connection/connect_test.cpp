// Connect against the simulated receiver: the login, the cached block, the
// pages' loading and the logout at the end.
#include "../platform/temp_root.h"
#include "fake_ui.h"
#include "sim_port.h"

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>
#include <plat/registry.h>
#include <plat/trace.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using connection::CConnectionManager;

namespace {

// Each test builds its own manager and hands it the recorder and the wait, so a manager's
// lifetime, and the logout its destructor sends, stays inside that test.
class ConnectionConnect : public ::testing::Test {
 protected:
  TempRoot root;
  RecordingMessages messages;
  // Built with no cancel time and no condition, this wait never presses Cancel; it only counts
  // Begin calls and returns at End.
  ScriptedWait wait;
};

TEST_F(ConnectionConnect, LogsInCachesTheBlockAndLoadsThePagesInOrder) {
  sim::ReceiverOptions options;
  options.name = "Trail Unit";
  options.firmware = "3.13.1.56";
  options.variant = 5;
  options.protocol = sim::kProtocolSirf;
  options.batteryLow = true;
  // Every option differs from a plain receiver, so each value read back below proves it came from
  // this receiver; batteryLow true is expected back as 1.
  auto receiver = StartReceiverOnCom(3, options);

  std::vector<std::string> loaded;
  CConnectionManager manager;
  manager.SetMessages(&messages);
  manager.SetConnectingWait(&wait);
  // The loaders only record their own names, so the vector shows the order in which the manager
  // runs them after the login.
  manager.SetPageLoaders({[&] { loaded.push_back("connection"); return 1; },
                          [&] { loaded.push_back("navigation"); return 1; },
                          [&] { loaded.push_back("datalog"); return 1; },
                          [&] { loaded.push_back("power"); return 1; }});

  ASSERT_EQ(manager.Connect(3, 57600), 1);
  EXPECT_TRUE(manager.IsConnected());
  EXPECT_TRUE(manager.IsLoggedIn());
  // One Connect begins the Connecting wait exactly once.
  EXPECT_EQ(wait.begins, 1);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(manager.DeviceName(), "Trail Unit");
  EXPECT_EQ(manager.FirmwareVersion(), "3.13.1.56");
  EXPECT_EQ(manager.Variant(), 5);
  // A receiver set to the SiRF protocol is expected to report NmeaMode 0.
  EXPECT_EQ(manager.NmeaMode(), 0u);
  EXPECT_EQ(manager.BatteryLow(), 1u);
  EXPECT_EQ(manager.PasswordRequired(), 0u);
  auto expected = receiver->ParameterBlock();
  // Compares over the receiver's block length only, so the cached block must be at least that
  // long.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), manager.AllParamsBlock().begin()));
  EXPECT_EQ(loaded, (std::vector<std::string>{"connection", "navigation", "datalog", "power"}));
  EXPECT_EQ(manager.Link().PortNumber(), 3);
  EXPECT_EQ(manager.Link().BaudRate(), 57600u);
  // The login asks for the variant, then Ack, then the block.
  EXPECT_EQ(FramesWithId(*receiver, kCmdQueryVariant), 1u);
  EXPECT_EQ(FramesWithId(*receiver, kCmdAck), 1u);
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetAllParam), 1u);

  ASSERT_EQ(manager.Disconnect(), 1);
  EXPECT_FALSE(manager.IsConnected());
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_FALSE(manager.Link().IsOpen());
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
}

TEST_F(ConnectionConnect, PageFailuresOnlyTrace) {
  auto receiver = StartReceiverOnCom(2);
  std::vector<std::string> traces;
  // The hook captures traces by reference, so it is cleared right after Connect, before any
  // assertion, while the vector is still alive.
  plat::SetTraceHook([&](std::string_view t) { traces.emplace_back(t); });
  CConnectionManager manager;
  manager.SetConnectingWait(&wait);
  manager.SetMessages(&messages);
  // Loaders one, two and four fail; the third succeeds and must leave no trace.
  manager.SetPageLoaders({[] { return 0; }, [] { return 0; }, [] { return 1; }, [] { return 0; }});
  // Page failures do not fail the connection: Connect still returns 1.
  EXPECT_EQ(manager.Connect(2, 57600), 1);
  plat::SetTraceHook({});
  auto count = [&](const std::string& text) { return std::count(traces.begin(), traces.end(), text); };
  EXPECT_EQ(count("Fail to get ManualConnect parameters"), 1);
  EXPECT_EQ(count("Fail to get Navigation parameters"), 1);
  EXPECT_EQ(count("Fail to get DataLogger parameters"), 1);  // the power page's failure
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConnectionConnect, UnopenablePortShowsTheQuotedMessageAndStartsNothing) {
  CConnectionManager manager;
  manager.SetMessages(&messages);
  manager.SetConnectingWait(&wait);
  EXPECT_EQ(manager.Connect(5, 57600), 0);
  // No receiver is started on COM5, so opening fails; the shown text includes the quote marks.
  EXPECT_EQ(messages.shown, std::vector<std::string>{"\"Failed to open COM5\""});
  EXPECT_EQ(wait.begins, 0);
  // Refused arguments: no message, no attempt.
  EXPECT_EQ(manager.Connect(-1, 57600), 0);
  EXPECT_EQ(manager.Connect(5, 0), 0);
  // Still the one message from the COM5 attempt.
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(wait.begins, 0);
}

TEST_F(ConnectionConnect, DestructorLogsOutAndClosesThePort) {
  auto receiver = StartReceiverOnCom(4);
  {
    CConnectionManager manager;
    manager.SetConnectingWait(&wait);
    ASSERT_EQ(manager.Connect(4, 57600), 1);
    ASSERT_TRUE(receiver->InConfigProtocol());
  }
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
  // The receiver may handle the Logout after the destructor returns, so the test polls for up to
  // 2000 ms.
  EXPECT_TRUE(receiver->WaitFor([&] { return !receiver->InConfigProtocol(); },
                                std::chrono::milliseconds(2000)));
  // The port is free again: a second manager gets it.
  CConnectionManager again;
  again.SetConnectingWait(&wait);
  EXPECT_EQ(again.Connect(4, 57600), 1);
}

}  // namespace
