// The "Receiver Configuration", "TTFF Test Configuration" and "NMEA
// Configuration" dialogs, and the button row every dialog shares.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <plat/registry.h>

#include "../../platform/temp_root.h"
#include "fake_prompt.h"
#include <monitor/ui/about_dialog.h>
#include <monitor/ui/capture_log_dialog.h>
#include <monitor/ui/nmea_config_dialog.h>
#include <monitor/ui/receiver_config_dialog.h>
#include <monitor/ui/ttff_config_dialog.h>

namespace {

using namespace merrow;
using merrow_test::FakePrompt;

// Reads one DWORD from the monitor options key. It returns 0xDEAD when the value is absent, so a
// missing value fails any comparison below.
uint32_t stored(const char* name) {
  return plat::RegKey::Open(kMonitorOptionsKey)->QueryDword(name).value_or(0xDEAD);
}

TEST(ReceiverConfigDialog, OkStoresTheChoicesAndAsksBeforeTheHotStart) {
  TempRoot root;
  FakePrompt prompt;
  ReceiverSettings settings = load_receiver_settings();
  int hotStarts = 0;
  ReceiverConfigDialog dialog(settings, prompt, [&] { ++hotStarts; });
  // The dialog opens on the loaded settings, so these texts are the stored defaults.
  EXPECT_EQ(dialog.combo(ReceiverField::MaxOscOffset)->currentText(), "2");
  EXPECT_EQ(dialog.combo(ReceiverField::OperatingMode)->currentText(), "Auto(2D/3D)");
  EXPECT_EQ(dialog.combo(ReceiverField::Dynamics)->currentText(), "Automobile");
  // The combos are edited by text. The signal mask "3.5" is kept in tenths: it is stored as 35 and
  // settings.signalMask becomes 35.0f.
  dialog.combo(ReceiverField::SignalMask)->setCurrentText("3.5");
  dialog.combo(ReceiverField::DopMask)->setCurrentText("30");
  // Answering No still accepts the dialog and stores the values; only the hot-start callback is
  // skipped.
  prompt.answer = false;
  dialog.ok();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompt.shown, QStringList{"warning|Pelham Test|Set parameter now?"});
  EXPECT_EQ(hotStarts, 0) << "No stores the values and sends nothing";
  EXPECT_EQ(stored("fltAmuMask"), 35u);
  EXPECT_EQ(stored("fltDopMask"), 30u);
  // Fields the test left untouched are stored as well, at their shown values.
  EXPECT_EQ(stored("ucOprtngDim"), 3u);
  EXPECT_EQ(stored("fltMaxOscOffset"), 2u);
  // ok() also updates the caller's settings object, which the next dialog is built from.
  EXPECT_EQ(settings.signalMask, 35.0f);

  // Built on the updated settings, the new dialog shows 3.5. Answering Yes this time calls the
  // hot-start callback exactly once.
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
  // restore_defaults changes only the combos: the elevation mask goes from the caller's 8 back to
  // 5, and MaxOscOffset shows 8.
  dialog.restore_defaults();
  EXPECT_EQ(dialog.combo(ReceiverField::ElevationMask)->currentText(), "5");
  EXPECT_EQ(dialog.combo(ReceiverField::MaxOscOffset)->currentText(), "8");
  // reject stores nothing, leaves settings.elevationMask at 8 and shows no prompt.
  dialog.reject();
  // The key itself may not exist, so has_value is checked before dereferencing.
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
  // start_test checks the duration first, then the reset choice. Each failure shows one inform
  // message and leaves the dialog unaccepted.
  dialog.start_test();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // With a duration of 3, the second check (no reset choice) is the one that fails.
  dialog.findChild<QSpinBox*>("duration")->setValue(3);
  dialog.start_test();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompt.shown, (QStringList{"inform|Merrow|Please, specify a valid test duration!",
                                       "inform|Merrow|Please, select the reset frequency type."}));

  // Reset frequency, a period of 1, unit "Run" and the second type give a plan of Hot resets
  // counted in runs, with a delay of 1. logPath keeps its default because nothing set it.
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

// Ticking a sentence whose rate is 0 asks for it once a second; a rate
// already chosen stays, and unticking keeps the rate for next time.
TEST(NmeaConfigDialog, TickingASentenceAtRateZeroSetsRateOne) {
  NmeaOutputConfig initial;
  initial.rate[3] = 4;
  initial.enabled[3] = false;  // GSV: not ticked, rate 4
  // Index 3 is GSV; index 1 follows the GLL box, as effective_rate(1) shows below.
  NmeaConfigDialog dialog(initial);
  auto* gll = dialog.findChild<QCheckBox*>("GLL");
  auto* gllRate = dialog.findChild<QComboBox*>("GLLRate");
  ASSERT_NE(gll, nullptr);
  ASSERT_NE(gllRate, nullptr);
  // Unticked at rate 0, GLL's rate combo is disabled and shows 0.
  EXPECT_EQ(gllRate->currentText(), "0");
  EXPECT_FALSE(gllRate->isEnabled());
  gll->setChecked(true);
  EXPECT_EQ(gllRate->currentText(), "1");
  EXPECT_TRUE(gllRate->isEnabled());
  EXPECT_EQ(dialog.config().effective_rate(1), 1);

  dialog.findChild<QCheckBox*>("GSV")->setChecked(true);
  EXPECT_EQ(dialog.findChild<QComboBox*>("GSVRate")->currentText(), "4");
  // effective_rate reports 0 for an unticked sentence, whatever its combo holds.
  gll->setChecked(false);
  EXPECT_FALSE(gllRate->isEnabled());
  EXPECT_EQ(dialog.config().effective_rate(1), 0);
}

// Every dialog of the monitor closes through one standard button row, so
// they all look and order their buttons alike.
TEST(MonitorDialogs, OneButtonRowStyle) {
  TempRoot root;
  FakePrompt prompt;
  ReceiverSettings settings = load_receiver_settings();
  AboutDialog about;
  // Each dialog is built once with minimal inputs and paired with the labels its button row must
  // carry.
  CaptureLogDialog capture({CaptureTarget::None, false}, 3, {});
  NmeaConfigDialog nmea(NmeaOutputConfig{});
  ReceiverConfigDialog receiver(settings, prompt, [] {});
  TtffConfigDialog ttff(TestRequest{}, prompt);
  const std::vector<std::pair<QDialog*, QStringList>> dialogs = {
      {&about, {"OK"}},
      {&capture, {"OK", "Cancel"}},
      {&nmea, {"OK", "Cancel"}},
      {&receiver, {"OK", "Cancel", "Default"}},
      {&ttff, {"Start Test", "Cancel"}},
  };
  // Each dialog must hold exactly one QDialogButtonBox. Its button texts, with the '&' mnemonic
  // markers removed, must include every expected label.
  for (const auto& [dialog, labels] : dialogs) {
    const auto rows = dialog->findChildren<QDialogButtonBox*>();
    ASSERT_EQ(rows.size(), 1) << dialog->windowTitle().toStdString();
    QStringList texts;
    for (QAbstractButton* button : rows.front()->buttons()) texts << button->text().remove('&');
    for (const QString& label : labels)
      EXPECT_TRUE(texts.contains(label)) << dialog->windowTitle().toStdString() << ": " << label.toStdString();
    // No closing button outside the row.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      const QString text = button->text().remove('&');
      if (!labels.contains(text)) continue;
      EXPECT_NE(rows.front()->buttonRole(button), QDialogButtonBox::InvalidRole)
          << dialog->windowTitle().toStdString() << ": " << text.toStdString();
    }
  }
}

}  // namespace
