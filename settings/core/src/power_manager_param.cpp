/*
 * Backs the power-manager page: five mode buttons, an update-rate list and an on-time list that
 * are used only in manual mode, and a note saying why modes are unavailable. LoadParams decodes
 * the power block and derives availability from the receiver variant and the firmware build
 * number. UpdateUI mirrors values_ into the controls, ReadUI maps the checked mode to a rate and
 * an on-time, and PMSet sends a PowerParam block. The on-time list holds 200–600 ms at one fix a
 * second and grows to 900 ms at two.
 */
#include <settings/power_manager_param.h>

#include <connection/connection_manager.h>
#include <link/params.h>
#include <settings/texts.h>

#include <page/texts.h>

#include <cstdlib>
#include <string>

using page::IPage;

namespace {

// On-times as list items: index i holds (i + 2) * 100 ms.
int OnTimeIndex(int onTimeMs) { return onTimeMs / 100 - 2; }
// Index 0 gives 200 ms and index 4 gives 600 ms; OnTimeIndex(600) is 4.
int OnTimeOfIndex(int index) { return (index + 2) * 100; }

}  // namespace

const std::vector<int>& CPowerManagerParam::ControlIds() {
  static const std::vector<int> ids{
      kIdMaxPerformance, kIdOptimalBattery, kIdAutoSwitch, kIdManual, kIdIntelligentSwitch,
      kIdUpdateRate, kIdOnTime, kIdOk, kIdNoPowerModes};
  return ids;
}

CPowerManagerParam::CPowerManagerParam(connection::CConnectionManager& manager) : PageLogic(manager) {}

// Reads the number after the third dot, up to the next dot or the end: "1.2.3.4567" gives 4567.
// Fewer than three dots, or text there without digits, gives 0.
int CPowerManagerParam::BuildNumber(const std::string& firmwareVersion) {
  size_t start = 0;
  for (int field = 0; field < 3; ++field) {
    const size_t dot = firmwareVersion.find('.', start);
    if (dot == std::string::npos) return 0;
    start = dot + 1;
  }
  const size_t end = firmwareVersion.find('.', start);
  return settings::ReadInt(firmwareVersion.substr(start, end == std::string::npos ? end : end - start));
}

// The index of the first checked button doubles as the mode number; kModeNone when no button is
// checked.
int CPowerManagerParam::CheckedMode() const {
  for (size_t i = 0; i < modeButtons_.size(); ++i)
    if (modeButtons_[i]->Checked()) return static_cast<int>(i);
  return kModeNone;
}

void CPowerManagerParam::CheckMode(int mode) {
  for (size_t i = 0; i < modeButtons_.size(); ++i)
    modeButtons_[i]->SetChecked(static_cast<int>(i) == mode);
}

int CPowerManagerParam::Create(page::IPage* page) {
  if (!AttachControls(page, {{kIdUpdateRate, &updateRate_},
                             {kIdOnTime, &onTime_},
                             {kIdOk, &ok_},
                             {kIdNoPowerModes, &noPowerModes_},
                             {kIdMaxPerformance, &modeButtons_[0]},
                             {kIdOptimalBattery, &modeButtons_[1]},
                             {kIdAutoSwitch, &modeButtons_[2]},
                             {kIdManual, &modeButtons_[3]},
                             {kIdIntelligentSwitch, &modeButtons_[4]}}))
    return 0;
  AddNumbers(updateRate_, 1, 2);
  // Starts with the five short on-times; UpdateRateChanged adds or removes 700–900.
  AddNumbers(onTime_, 200, 600, 100);
  return UpdateUI();
}

int CPowerManagerParam::UpdateUI() {
  if (!page_) return 0;
  CheckMode(values_.powerMode);
  // Only manual mode restores the stored rate and on-time; other modes reset both lists to their
  // first item. UpdateRateChanged runs before the on-time is set, so a long on-time such as 800 ms
  // at rate 2 (index 6) has its item.
  if (values_.powerMode == kModeManual) {
    updateRate_->SetSelection(values_.updateRate - 1);
    UpdateRateChanged();
    onTime_->SetSelection(OnTimeIndex(values_.onTime));
  } else {
    updateRate_->SetSelection(0);
    onTime_->SetSelection(0);
  }
  // PowerModeChanged reads the mode back from the buttons just checked and enables the two lists
  // only for manual mode.
  PowerModeChanged();

  ok_->Enable(values_.powerManagerAvailable && IsConnected());
  const bool available = values_.powerManagerAvailable;
  modeButtons_[kModeMaxPerformance]->Enable(available);
  modeButtons_[kModeOptimalBattery]->Enable(available);
  modeButtons_[kModeManual]->Enable(available);
  modeButtons_[kModeIntelligentSwitch]->Enable(available && values_.intelligentSwitchAvailable);
  const std::string why = NoPowerModesText();
  noPowerModes_->SetText(why);
  // An empty text hides the note.
  noPowerModes_->Show(!why.empty());

  UpdateRateChanged();
  return 1;
}

std::string CPowerManagerParam::NoPowerModesText() const {
  if (values_.powerManagerAvailable) return {};
  // Variants 4 and 5 get the model text; all others get the build text, filled in with the first
  // supporting build and the receiver's build.
  if (values_.variant == 4 || values_.variant == 5) return settings::Tr(settings::kTextNoPowerModesModel);
  return page::FillIn(settings::Tr(settings::kTextNoPowerModesBuild),
                      {std::to_string(kFirstPowerManagerBuild), std::to_string(values_.build)});
}

int CPowerManagerParam::PowerModeChanged() {
  if (!page_) return 0;
  values_.powerMode = CheckedMode();
  const bool manual = values_.powerMode == kModeManual;
  updateRate_->Enable(manual);
  onTime_->Enable(manual);
  return 1;
}

int CPowerManagerParam::UpdateRateChanged() {
  if (!page_) return 0;
  // Index 0 means one fix a second. The selection is clamped before the long items go, so it stays
  // on an existing item.
  if (updateRate_->Selection() == 0) {
    // One fix a second leaves no room for an on-time above 600 ms.
    if (onTime_->Selection() >= kShortOnTimeItems) onTime_->SetSelection(kShortOnTimeItems - 1);
    // Deleting at the same index three times removes 700, 800 and 900 as they shift down.
    if (onTime_->Count() > kShortOnTimeItems)
      for (int i = 0; i < 3; ++i) onTime_->DeleteItem(kShortOnTimeItems);
  } else if (onTime_->Count() <= kShortOnTimeItems) {
    AddNumbers(onTime_, 700, 900, 100);
  }
  return 1;
}

int CPowerManagerParam::ReadUI() {
  if (!page_) return 0;
  values_.powerMode = CheckedMode();
  // Every mode except manual has a fixed rate and on-time.
  switch (values_.powerMode) {
    case kModeMaxPerformance:
    case kModeAutoSwitch:
      values_.updateRate = 1;
      values_.onTime = 600;
      break;
    case kModeOptimalBattery:
    case kModeIntelligentSwitch:
      values_.updateRate = 1;
      values_.onTime = 200;
      break;
    case kModeManual:
      values_.updateRate = updateRate_->Selection() + 1;
      values_.onTime = OnTimeOfIndex(onTime_->Selection());
      break;
    default:
      break;  // no button checked: the values stay
  }
  return 1;
}

int CPowerManagerParam::PMSet() {
  if (!ReadUI()) return 0;
  PowerParam block;
  block.mode = static_cast<uint8_t>(values_.powerMode);
  block.onTimeMs = static_cast<uint32_t>(values_.onTime);
  // Seconds to milliseconds: rate 2 goes out as 2000.
  block.updatePeriodMs = static_cast<uint32_t>(values_.updateRate * 1000);
  block.constant = 1;
  // SetPowerManager refuses a manual on-time or period out of range before
  // sending; that too is a failure for the user.
  SendToReceiver([this, block]() mutable { return manager_.m_CMDMsg.SetPowerManager(&block); },
                 [this](uint32_t result) {
                   if (result == kResultOk)
                     Show(settings::kTextSuccessful, page::MessageKind::kInformation);
                   else
                     Show(settings::kTextPowerSetFailed, page::MessageKind::kError);
                   return 1;
                 });
  return 1;
}

// Works whether or not the page has been created yet.
int CPowerManagerParam::LoadParams() {
  const auto& block = manager_.AllParamsBlock();
  const PowerParam power = PowerParam::Decode(block.data() + kPowerOffset);
  values_.onTime = static_cast<int>(power.onTimeMs);
  // Milliseconds to whole seconds, truncating: 1500 becomes 1.
  values_.updateRate = static_cast<int>(power.updatePeriodMs) / 1000;
  // A receiver in auto-switch mode is shown as max performance.
  values_.powerMode = power.mode == kModeAutoSwitch ? int{kModeMaxPerformance} : int{power.mode};

  const int build = BuildNumber(manager_.FirmwareVersion());
  const uint8_t variant = manager_.Variant();
  values_.variant = variant;
  values_.build = build;
  // Modes are available only on variants other than 4 and 5 whose build is at least
  // kFirstPowerManagerBuild.
  values_.powerManagerAvailable = variant != 4 && variant != 5 && build >= kFirstPowerManagerBuild;
  values_.intelligentSwitchAvailable = build > kLastBuildWithoutIntelligentSwitch;
  return 1;
}
