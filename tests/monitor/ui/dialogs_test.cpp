// The "Receiver Configuration" and "TTFF Test Configuration" dialogs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

#include <plat/registry.h>

#include "../../platform/temp_root.h"
#include "fake_prompt.h"
#include <monitor/ui/receiver_config_dialog.h>
#include <monitor/ui/ttff_config_dialog.h>

namespace {

using namespace merrow;
using merrow_test::FakePrompt;

uint32_t stored(const char* name) {
  return plat::RegKey::Open(kMonitorOptionsKey)->QueryDword(name).value_or(0xDEAD);
}

TEST(ReceiverConfigDialog, OkStoresTheChoicesAndAsksBeforeTheHotStart) {
  TempRoot root;
  FakePrompt prompt;
  ReceiverSettings settings = load_receiver_settings();
  int hotStarts = 0;
  ReceiverConfigDialog dialog(settings, prompt, [&] { ++hotStarts; });
  EXPECT_EQ(dialog.combo(ReceiverField::MaxOscOffset)->currentText(), "2");
  EXPECT_EQ(dialog.combo(ReceiverField::OperatingMode)->currentText(), "Auto(2D/3D)");
  EXPECT_EQ(dialog.combo(ReceiverField::Dynamics)->currentText(), "Automobile");
  dialog.combo(ReceiverField::SignalMask)->setCurrentText("3.5");
  dialog.combo(ReceiverField::DopMask)->setCurrentText("30");
  prompt.answer = false;
  dialog.ok();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompt.shown, QStringList{"warning|Pelham Test|Set parameter now?"});
  EXPECT_EQ(hotStarts, 0) << "No stores the values and sends nothing";
  EXPECT_EQ(stored("fltAmuMask"), 35u);
  EXPECT_EQ(stored("fltDopMask"), 30u);
  EXPECT_EQ(stored("ucOprtngDim"), 3u);
  EXPECT_EQ(stored("fltMaxOscOffset"), 2u);
  EXPECT_EQ(settings.signalMask, 35.0f);

  ReceiverConfigDialog again(settings, prompt, [&] { ++hotStarts; });
  EXPECT_EQ(again.combo(ReceiverField::SignalMask)->currentText(), "3.5") << "opens on the stored choice";
  prompt.answer = true;
  again.ok();
  EXPECT_EQ(hotStarts, 1);
}

TEST(ReceiverConfigDialog, DefaultButtonAndCancel) {
  TempRoot root;
  FakePrompt prompt;
  ReceiverSettings settings = load_receiver_settings();
  settings.elevationMask = 8;
  ReceiverConfigDialog dialog(settings, prompt, [] {});
  EXPECT_EQ(dialog.combo(ReceiverField::ElevationMask)->currentText(), "8");
  dialog.restore_defaults();
  EXPECT_EQ(dialog.combo(ReceiverField::ElevationMask)->currentText(), "5");
  EXPECT_EQ(dialog.combo(ReceiverField::MaxOscOffset)->currentText(), "8");
  dialog.reject();
  EXPECT_FALSE(plat::RegKey::Open(kMonitorOptionsKey).has_value() &&
               plat::RegKey::Open(kMonitorOptionsKey)->QueryDword("fltElevMask").has_value());
  EXPECT_EQ(settings.elevationMask, 8.0f);
  EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST(TtffConfigDialog, StartChecksDurationAndResetChoice) {
  FakePrompt prompt;
  TestRequest initial;
  initial.duration = 0;
  initial.resetChoice = ResetChoice::None;
  TtffConfigDialog dialog(initial, prompt);
  dialog.start_test();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  dialog.findChild<QSpinBox*>("duration")->setValue(3);
  dialog.start_test();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompt.shown, (QStringList{"inform|Merrow|Please, specify a valid test duration!",
                                       "inform|Merrow|Please, select the reset frequency type."}));

  dialog.findChild<QRadioButton*>("resetFrequency")->setChecked(true);
  dialog.findChild<QSpinBox*>("periodMinutes")->setValue(1);
  dialog.findChild<QComboBox*>("unit")->setCurrentText("Run");
  dialog.findChild<QRadioButton*>("type2")->setChecked(true);
  dialog.start_test();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.plan().type, ResetType::Hot);
  EXPECT_EQ(dialog.plan().durationType, kDurationRuns);
  EXPECT_EQ(dialog.plan().duration, 3u);
  EXPECT_EQ(dialog.plan().mode, kResetFrequency);
  EXPECT_EQ(dialog.plan().delay, 1u);
  EXPECT_EQ(dialog.plan().logPath, "gpsApiTest.txt");
}

}  // namespace
