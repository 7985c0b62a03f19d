// A protected receiver: the Enter Password step and its keep-alive.
#include "../platform/temp_root.h"
#include "fake_ui.h"
#include "sim_port.h"

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>

#include <gtest/gtest.h>

using connection::CConnectionManager;

namespace {

// Each test gets a fresh receiver on COM6 that requires the password "4711".
class ConnectionPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ReceiverOptions options;
    options.passwordEnabled = true;
    options.password = "4711";
    receiver = StartReceiverOnCom(6, options);
    manager.SetMessages(&messages);
    manager.SetConnectingWait(&wait);
    // The state while a message box is up.
    messages.onShow = [this](const std::string&) { stateAtMessage.push_back(manager.State()); };
  }

  TempRoot root;
  std::unique_ptr<sim::Receiver> receiver;
  RecordingMessages messages;
  ScriptedWait wait;
  CConnectionManager manager;
  std::vector<uint32_t> stateAtMessage;
};

TEST_F(ConnectionPassword, RightPasswordConnectsWhileTheKeepAliveSendsAck) {
  ScriptedPrompt prompt("4711", true, 2);
  manager.SetPasswordPrompt(&prompt);
  // Connect returns 1 on success and 0 on failure.
  ASSERT_EQ(manager.Connect(6, 57600), 1);
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_EQ(manager.PasswordRequired(), 1u);
  EXPECT_EQ(manager.Password(), "4711");
  EXPECT_TRUE(manager.IsConnected());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(FramesWithId(*receiver, kCmdAck), 3u);  // the login's and two ticks
  EXPECT_EQ(FramesWithId(*receiver, kCmdVerifyPassword), 1u);
}

TEST_F(ConnectionPassword, WrongPasswordIsRefusedAndLogsOut) {
  ScriptedPrompt prompt("1234");
  manager.SetPasswordPrompt(&prompt);
  EXPECT_EQ(manager.Connect(6, 57600), 0);
  // The message is shown only once, and as an error.
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Incorrect password !"});
  EXPECT_EQ(messages.kinds, std::vector<page::MessageKind>{page::MessageKind::kError});
  // The message appears after the refusal is decided, with the state already set to kRefused.
  EXPECT_EQ(stateAtMessage, std::vector<uint32_t>{connection::kRefused});
  EXPECT_EQ(FramesWithId(*receiver, kCmdVerifyPassword), 1u);
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
  EXPECT_FALSE(manager.IsConnected());
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_FALSE(manager.Link().IsOpen());
}

TEST_F(ConnectionPassword, ThreeDigitsSendNothingAndCountAsWrong) {
  // A three-digit answer is rejected on the client side before anything is sent to the receiver,
  // yet the receiver is still logged out.
  ScriptedPrompt prompt("471");
  manager.SetPasswordPrompt(&prompt);
  EXPECT_EQ(manager.Connect(6, 57600), 0);
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Incorrect password !"});
  EXPECT_EQ(stateAtMessage, std::vector<uint32_t>{connection::kRefused});
  EXPECT_EQ(FramesWithId(*receiver, kCmdVerifyPassword), 0u);
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
}

TEST_F(ConnectionPassword, CancelOrNoPromptRefusesWithoutAMessage) {
  // The first connect has a prompt that the user cancels; the second has no prompt at all. Both
  // fail without any message.
  ScriptedPrompt prompt("4711", false);
  manager.SetPasswordPrompt(&prompt);
  EXPECT_EQ(manager.Connect(6, 57600), 0);
  // Only the first Connect had a prompt to ask.
  EXPECT_EQ(prompt.asked, 1);
  manager.SetPasswordPrompt(nullptr);
  EXPECT_EQ(manager.Connect(6, 57600), 0);
  EXPECT_TRUE(messages.shown.empty());
  // Neither attempt sent the password to the receiver.
  EXPECT_EQ(FramesWithId(*receiver, kCmdVerifyPassword), 0u);
  EXPECT_FALSE(manager.Link().IsOpen());
}

}  // namespace
