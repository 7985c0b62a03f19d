// The Change Password dialog's logic: the per-character rule, the checks in
// their order, and the commands that follow; and the Configuration page that
// opens it.
#include "settings_fixture.h"

#include <link/cmd_msg.h>
#include <plat/trace.h>
#include <settings/configuration_param.h>
#include <settings/set_password.h>
#include <settings/texts.h>

namespace {

using S = CSetPassword;

struct PasswordDialog : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(rx.connected);
    ASSERT_EQ(p.logic.Create(&p.page), 1);
  }
  // Sets the protection box, then runs its change handler, which enables or greys the two entries.
  void Protect(int on) {
    p[S::kIdEnableProtection].SetChecked(on);
    ASSERT_EQ(p.logic.PasswdProtectChanged(), 1);
  }
  // Runs the handler of the entry that was typed in; any id other than the new-password entry is
  // handled as the confirm entry.
  void Type(int id, const std::string& text) {
    p[id].SetText(text);
    ASSERT_EQ(id == S::kIdNewPassword ? p.logic.NewPasswdChanged() : p.logic.ConfirmPasswdChanged(), 1);
  }
  ConnectedReceiver rx;
  MemoryPageOf<S> p{rx.manager};
};

TEST_F(PasswordDialog, ChecksComeInOrderAndSendNothing) {
  Protect(1);
  EXPECT_TRUE(p[S::kIdNewPassword].Enabled());
  Type(S::kIdNewPassword, "123");
  Type(S::kIdConfirmPassword, "123");
  // The checks run in order: new entry four digits, then confirm entry four digits, then the two
  // equal; each failure stops Set with 0 and one warning.
  EXPECT_EQ(p.logic.Set(), 0);
  Type(S::kIdNewPassword, "1234");
  EXPECT_EQ(p.logic.Set(), 0);
  Type(S::kIdConfirmPassword, "1243");
  EXPECT_EQ(p.logic.Set(), 0);
  EXPECT_EQ(p.messages.shown,
            (std::vector<std::string>{settings::kTextNewFourDigits, settings::kTextConfirmFourDigits,
                                      settings::kTextPasswordsDiffer}));
  // Entries the user can correct: the warning icon.
  EXPECT_EQ(p.messages.kinds, std::vector<page::MessageKind>(3, page::MessageKind::kWarning));
  EXPECT_TRUE(rx.CommandIds().empty());
  EXPECT_EQ(p[S::kIdNewPassword].Text(), "1234");  // the entries stay
}

TEST_F(PasswordDialog, EqualDigitsChangeThePasswordThenEnableProtection) {
  EXPECT_FALSE(p[S::kIdEnableProtection].Checked());
  EXPECT_FALSE(p[S::kIdNewPassword].Enabled());
  Protect(1);
  Type(S::kIdNewPassword, "4711");
  Type(S::kIdConfirmPassword, "4711");
  ASSERT_EQ(p.logic.Set(), 1);
  // The new digits go out as four ASCII bytes after the ID, followed by EnablePassword 1; the
  // receiver stores the password and sets byte 30, and the manager then requires a password.
  EXPECT_EQ(rx.receiver->ReceivedFrames(),
            (std::vector<sim::Bytes>{{kCmdChangePassword, '4', '7', '1', '1'}, {kCmdEnablePassword, 1}}));
  EXPECT_EQ(rx.receiver->Password(), "4711");
  EXPECT_EQ(rx.receiver->ParameterBlock()[30], 1);
  EXPECT_EQ(rx.manager.PasswordRequired(), 1u);
  EXPECT_EQ(p.messages.shown, std::vector<std::string>{settings::kTextSuccessful});
  EXPECT_EQ(p.messages.kinds, std::vector<page::MessageKind>{page::MessageKind::kInformation});
}

TEST_F(PasswordDialog, ProtectionOffSendsOnlyEnablePasswordZero) {
  // Two digits would fail the length check, yet Set succeeds because the entries are grey once
  // protection is off.
  Type(S::kIdNewPassword, "12");  // disabled fields with text are not looked at
  Protect(0);
  ASSERT_EQ(p.logic.Set(), 1);
  // Only EnablePassword 0 is sent, with no ChangePassword.
  EXPECT_EQ(rx.receiver->ReceivedFrames(), (std::vector<sim::Bytes>{{kCmdEnablePassword, 0}}));
  EXPECT_EQ(rx.manager.PasswordRequired(), 0u);
}

TEST_F(PasswordDialog, TypedNonDigitIsRemovedButAPastedOneIsRefusedByTheCommand) {
  Protect(1);
  // A non-digit at the end of the text is removed with an input-digit message, and "x" alone
  // leaves the entry empty.
  Type(S::kIdNewPassword, "12a");
  EXPECT_EQ(p[S::kIdNewPassword].Text(), "12");
  Type(S::kIdConfirmPassword, "x");
  EXPECT_EQ(p[S::kIdConfirmPassword].Text(), "");
  EXPECT_EQ(p.messages.shown,
            (std::vector<std::string>{settings::kTextInputDigit, settings::kTextInputDigit}));

  p.messages.shown.clear();
  // A non-digit inside the text stays in the entry; Set then fails with an error-kind message, and
  // no frame reaches the receiver.
  Type(S::kIdNewPassword, "1a23");
  Type(S::kIdConfirmPassword, "1a23");
  EXPECT_EQ(p.logic.Set(), 0);
  EXPECT_EQ(p.messages.shown, std::vector<std::string>{settings::kTextPasswordFailed});
  EXPECT_EQ(p.messages.kinds.back(), page::MessageKind::kError);
  EXPECT_TRUE(rx.CommandIds().empty());
  EXPECT_EQ(rx.manager.PasswordRequired(), 0u);
}

struct ProtectedReceiver : ::testing::Test {
  static sim::ReceiverOptions Options() {
    sim::ReceiverOptions options = FullReceiver();
    options.passwordEnabled = true;
    options.password = "0000";
    return options;
  }
  // Receiver with protection on, logged in through FixedPassword's "0000".
  ConnectedReceiver rx{Options()};
};

TEST_F(ProtectedReceiver, ConfigurationEnablesTheButtonAndTheDialogStartsProtected) {
  ASSERT_TRUE(rx.connected);
  MemoryPageOf<CConfigurationParam> config{rx.manager};
  ASSERT_EQ(config.logic.Create(&config.page), 1);
  // Change Password is enabled on the Configuration page once a receiver is connected.
  EXPECT_TRUE(config[CConfigurationParam::kIdChangePassword].Enabled());

  MemoryPageOf<S> dialog{rx.manager};
  ASSERT_EQ(dialog.logic.Create(&dialog.page), 1);
  // The dialog starts checked from the receiver's byte 30, with an empty new-password entry.
  EXPECT_TRUE(dialog[S::kIdEnableProtection].Checked());
  EXPECT_TRUE(dialog[S::kIdNewPassword].Enabled());
  EXPECT_EQ(dialog[S::kIdNewPassword].Text(), "");

  dialog[S::kIdEnableProtection].SetChecked(0);
  // Unchecking and setting turns protection off both on the receiver and in the manager.
  ASSERT_EQ(dialog.logic.Set(), 1);
  EXPECT_EQ(rx.receiver->ParameterBlock()[30], 0);
  EXPECT_EQ(rx.manager.PasswordRequired(), 0u);
}

TEST(ConfigurationOffline, HidesTheMapControlsAndDisablesChangePassword) {
  TempRoot root;
  connection::CConnectionManager manager;
  MemoryPageOf<CConfigurationParam> p{manager};
  ASSERT_EQ(p.logic.Create(&p.page), 1);
  // Offline, Change Password stays visible but grey, while the map controls and Ok are hidden.
  EXPECT_FALSE(p[CConfigurationParam::kIdChangePassword].Enabled());
  EXPECT_TRUE(p[CConfigurationParam::kIdChangePassword].Visible());
  for (int id : {CConfigurationParam::kIdMapAppLabel, CConfigurationParam::kIdMapAppPath,
                 CConfigurationParam::kIdBrowse, CConfigurationParam::kIdOk})
    EXPECT_FALSE(p[id].Visible()) << id;
}

TEST(PagePattern, MissingControlLeavesThePageUnattachedAndFailuresAreTraced) {
  TempRoot root;
  connection::CConnectionManager manager;
  RecordingMessages messages;
  std::vector<int> ids = CSetPassword::ControlIds();
  // Drops one control the dialog needs, so that Create cannot attach.
  ids.erase(std::find(ids.begin(), ids.end(), int{S::kIdConfirmPassword}));
  page::MemoryPage page(ids, messages);
  CSetPassword logic(manager);
  // Create reports 0 and leaves the logic unattached; every handler then returns 0 without showing
  // any message.
  EXPECT_EQ(logic.Create(&page), 0);
  EXPECT_FALSE(logic.Attached());
  EXPECT_EQ(logic.Set(), 0);
  EXPECT_EQ(logic.UpdateUI(), 0);
  EXPECT_EQ(logic.NewPasswdChanged(), 0);
  EXPECT_TRUE(messages.shown.empty());

  std::vector<std::string> traced;
  plat::SetTraceHook([&](std::string_view text) { traced.emplace_back(text); });
  // TraceFailure passes the result through and traces the name followed by " Error" only for 0, so
  // the UpdateUI line adds no trace.
  EXPECT_EQ(settings::TraceFailure(logic.Set(), "m_SetPassword.Set"), 0);
  EXPECT_EQ(settings::TraceFailure(1, "m_SetPassword.UpdateUI"), 1);
  // Clears the hook so later traces do not write into this test's vector after it goes out of
  // scope.
  plat::SetTraceHook({});
  EXPECT_EQ(traced, std::vector<std::string>{"m_SetPassword.Set Error"});
}

}  // namespace
