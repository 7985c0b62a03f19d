// Auto Scan over the ports the system lists (the device map's entries).
#include "../platform/temp_root.h"
#include "fake_ui.h"
#include "sim_port.h"

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>

#include <gtest/gtest.h>

using connection::CConnectionManager;

namespace {

class ConnectionScan : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.SetMessages(&messages);
    manager.SetConnectingWait(&wait);
  }
  TempRoot root;
  RecordingMessages messages;
  ScriptedWait wait;
  CConnectionManager manager;
};

// COM3 is mapped but silent and COM4 answers; the scan must skip 3 and settle on 4.
TEST_F(ConnectionScan, SilentPortIsPassedOverAndTheLiveOneConnectsAt57600) {
  auto silent = StartReceiverOnCom(3);
  silent->SetSilent(true);
  auto live = StartReceiverOnCom(4);
  ASSERT_EQ(manager.AutoScan(), 1);
  EXPECT_TRUE(manager.IsConnected());
  EXPECT_EQ(manager.Link().PortNumber(), 4);
  EXPECT_EQ(manager.Link().BaudRate(), 57600u);
  // Only the port that connected got the full parameter request.
  EXPECT_EQ(FramesWithId(*live, kCmdGetAllParam), 1u);
  // The silent port got no login at all.
  EXPECT_TRUE(silent->ReceivedBytes().empty());
  // The connecting wait is started once for the whole scan, not once per port tried.
  EXPECT_EQ(wait.begins, 1);
}

TEST_F(ConnectionScan, NothingAnsweringLeavesNoPortOpen) {
  auto silent = StartReceiverOnCom(7);
  silent->SetSilent(true);
  // AutoScan returns 0 when no port answers, and leaves no error message behind.
  EXPECT_EQ(manager.AutoScan(), 0);
  EXPECT_FALSE(manager.IsConnected());
  EXPECT_FALSE(manager.Link().IsOpen());
  EXPECT_TRUE(messages.shown.empty());
}

// A scan that reaches a receiver and fails its password must release the port, not keep it open.
TEST_F(ConnectionScan, RefusedPasswordLogsOutInsteadOfHoldingThePort) {
  sim::ReceiverOptions options;
  options.passwordEnabled = true;
  options.password = "2468";
  auto receiver = StartReceiverOnCom(5, options);
  ScriptedPrompt prompt("1111");
  manager.SetPasswordPrompt(&prompt);
  EXPECT_EQ(manager.AutoScan(), 0);
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Incorrect password !"});
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_FALSE(manager.Link().IsOpen());
}

TEST_F(ConnectionScan, PortsThatCannotBeOpenedAreSkipped) {
  // COM1 points at nothing, COM2 is busy with another user.
  ASSERT_TRUE(plat::MapComPort(1, "/nonexistent/tty"));
  auto busy = StartReceiverOnCom(2);
  FramedLink other;
  // A zero return means the open succeeded, so this second link holds COM2 and the manager cannot
  // open it.
  ASSERT_EQ(other.OpenPort(57600, 2), 0u);
  auto live = StartReceiverOnCom(8);
  // Both unusable ports are passed over without ending the scan.
  ASSERT_EQ(manager.AutoScan(), 1);
  EXPECT_EQ(manager.Link().PortNumber(), 8);
}

}  // namespace
