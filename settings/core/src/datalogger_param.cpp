/*
 * Backs the data-logger settings page, keeping the logger values in values_. LoadParams fills
 * values_ from the receiver's parameter block, UpdateUI pushes them into the page controls and
 * ReadUI reads them back. The check boxes decide which controls are enabled through the *Changed
 * handlers. Set validates the two range fields, folds days, hours, minutes and seconds into one
 * interval in seconds, and sends a DatalogParam block through SendToReceiver. Create must succeed
 * with a page first; until then every UI method returns 0 because page_ is null.
 */
#include <settings/datalogger_param.h>

#include <connection/connection_manager.h>
#include <link/params.h>
#include <settings/texts.h>

#include <cstdint>

using page::IControl;
using page::IPage;
using settings::RangeField;

// Lists the same fourteen ids that Create binds, so an id added to one list belongs in the other;
// the static vector is built once and shared by every call.
const std::vector<int>& CDataLoggerParam::ControlIds() {
  static const std::vector<int> ids{
      kIdEnableDatalog, kIdConstantDistance, kIdDistance, kIdConstantTime, kIdDays, kIdHours,
      kIdMinutes, kIdSeconds, kIdSpeedingLimit, kIdSpeed, kIdIncludeAltitude, kIdOverwrite, kIdStop, kIdOk};
  return ids;
}

// Registers distance as a whole-number range field and speed as a decimal one; ValidateField and
// ExchangeFromControls check only these two ids.
CDataLoggerParam::CDataLoggerParam(connection::CConnectionManager& manager)
    : PageLogic(manager,
                 {RangeField{kIdDistance, RangeField::Kind::kWhole, kDistanceMin, kDistanceMax},
                  RangeField{kIdSpeed, RangeField::Kind::kDecimal, kSpeedMin, kSpeedMax}}) {}

int CDataLoggerParam::Create(page::IPage* page) {
  // AttachControls stops at the first id the page lacks and leaves page_ null, so the page then
  // stays inert and Create returns 0.
  if (!AttachControls(page, {{kIdEnableDatalog, &enableDatalog_},
                             {kIdConstantDistance, &constantDistance_},
                             {kIdDistance, &distance_},
                             {kIdConstantTime, &constantTime_},
                             {kIdDays, &timeLists_[0]},
                             {kIdHours, &timeLists_[1]},
                             {kIdMinutes, &timeLists_[2]},
                             {kIdSeconds, &timeLists_[3]},
                             {kIdSpeedingLimit, &speedingLimit_},
                             {kIdSpeed, &speed_},
                             {kIdIncludeAltitude, &includeAltitude_},
                             {kIdOverwrite, &overwrite_},
                             {kIdStop, &stop_},
                             {kIdOk, &ok_}}))
    return 0;
  // Each time list starts at 0, so an item's index equals its number; UpdateUI and ReadUI use the
  // selection directly as the count of days, hours, minutes or seconds.
  AddNumbers(timeLists_[0], 0, kMaxDays);
  AddNumbers(timeLists_[1], 0, kMaxHours);
  AddNumbers(timeLists_[2], 0, kMaxMinutes);
  AddNumbers(timeLists_[3], 0, kMaxSeconds);
  return UpdateUI();
}

int CDataLoggerParam::UpdateUI() {
  if (!page_) return 0;
  ok_->Enable(IsConnected());

  enableDatalog_->SetChecked(values_.logEnabled != 0);
  constantDistance_->SetChecked(values_.distanceOn != 0);
  constantTime_->SetChecked(values_.timeOn != 0);
  speedingLimit_->SetChecked(values_.speedingOn != 0);
  includeAltitude_->SetChecked(values_.includeAltitude != 0);
  distance_->SetText(settings::FormatInt(values_.distance));
  speed_->SetText(settings::FormatDecimal(values_.speedLimit));
  timeLists_[0]->SetSelection(values_.days);
  timeLists_[1]->SetSelection(values_.hours);
  timeLists_[2]->SetSelection(values_.minutes);
  timeLists_[3]->SetSelection(values_.seconds);
  overwrite_->SetChecked(values_.overwrite != 0);
  // Overwrite and stop act as a pair: stop is checked exactly when overwrite is not, and ReadUI
  // reads only the overwrite box.
  stop_->SetChecked(values_.overwrite == 0);

  // The enable states are settled before ExchangeFromControls, which checks only enabled range
  // fields, so a bad value in a field whose box is off raises no warning.
  ConstantDistanceChanged();
  ConstantTimeChanged();
  SpeedLimitChanged();
  EnalbeDataLogChanged();
  ExchangeFromControls();
  return 1;
}

int CDataLoggerParam::EnalbeDataLogChanged() {
  if (!page_) return 0;
  const bool on = enableDatalog_->Checked() != 0;
  // Turning logging off disables every option control; turning it on enables them all, and the
  // three handlers below then disable again each field whose event box is unchecked.
  for (page::IControl* control : {constantDistance_, constantTime_, speedingLimit_, distance_, speed_,
                            timeLists_[0], timeLists_[1], timeLists_[2], timeLists_[3],
                            includeAltitude_, overwrite_, stop_})
    control->Enable(on);
  if (!on) return 1;
  ConstantDistanceChanged();
  ConstantTimeChanged();
  SpeedLimitChanged();
  return 1;
}

int CDataLoggerParam::ConstantDistanceChanged() {
  if (!page_) return 0;
  distance_->Enable(constantDistance_->Checked() != 0);
  return 1;
}

int CDataLoggerParam::ConstantTimeChanged() {
  if (!page_) return 0;
  const bool on = constantTime_->Checked() != 0;
  // All four time lists follow the single constant-time box.
  for (page::IControl* list : timeLists_) list->Enable(on);
  return 1;
}

int CDataLoggerParam::SpeedLimitChanged() {
  if (!page_) return 0;
  speed_->Enable(speedingLimit_->Checked() != 0);
  return 1;
}

int CDataLoggerParam::ReadUI() {
  if (!page_) return 0;
  // Check states are stored as the ints the controls return; later code only tests them against
  // zero.
  values_.logEnabled = enableDatalog_->Checked();
  values_.distanceOn = constantDistance_->Checked();
  values_.timeOn = constantTime_->Checked();
  values_.speedingOn = speedingLimit_->Checked();
  values_.includeAltitude = includeAltitude_->Checked();
  // ReadInt is lenient, so text without a number reads as 0; the range check happens only in Set,
  // and only for a checked event.
  values_.distance = settings::ReadInt(distance_->Text());
  values_.days = timeLists_[0]->Selection();
  values_.hours = timeLists_[1]->Selection();
  values_.minutes = timeLists_[2]->Selection();
  values_.seconds = timeLists_[3]->Selection();
  values_.speedLimit = static_cast<float>(settings::ReadDecimal(speed_->Text()));
  values_.overwrite = overwrite_->Checked();
  return 1;
}

int CDataLoggerParam::Set() {
  if (!ReadUI()) return 0;
  // Logging on with no event chosen gets a warning and returns 1 without sending anything.
  if (values_.logEnabled && !values_.speedingOn && !values_.timeOn && !values_.distanceOn) {
    Show(settings::kTextChooseLogEvent, page::MessageKind::kWarning);
    return 1;
  }
  // A field checked by its event box goes to the receiver only when its
  // value is in range, also when OK is pressed before the field lost focus.
  if (values_.distanceOn && !ValidateField(kIdDistance)) return 0;
  if (values_.speedingOn && !ValidateField(kIdSpeed)) return 0;

  // A list without a selection counts as 0 rather than wrapping the interval.
  auto picked = [](int index) -> uint32_t { return index > 0 ? static_cast<uint32_t>(index) : 0; };
  // Example: 1 day, 2 h, 3 min and 4 s give ((1*24+2)*60+3)*60+4 = 93784 seconds.
  const uint32_t interval =
      ((picked(values_.days) * 24 + picked(values_.hours)) * 60 + picked(values_.minutes)) * 60 +
      picked(values_.seconds);

  DatalogParam block;
  block.enabled = values_.logEnabled != 0 ? 1 : 0;
  block.overwrite = values_.overwrite != 0 ? 1 : 0;
  block.noAltitude = values_.includeAltitude == 0 ? 1 : 0;  // the receiver's flag leaves it out
  // An unchecked event goes out as 0, which LoadParams reads back as that event being off.
  block.timeIntervalS = values_.timeOn ? interval : 0;
  block.distanceIntervalM = values_.distanceOn ? static_cast<uint32_t>(values_.distance) : 0;
  block.speedLimitKmh = values_.speedingOn ? values_.speedLimit : 0.0f;

  // The command returns the receiver's result code; the second callback turns it into a message
  // and the 1 or 0 that SendToReceiver hands back. The block is captured by copy, and mutable lets
  // its address be passed.
  return SendToReceiver([this, block]() mutable { return manager_.m_CMDMsg.SetDatalogParam(&block); },
                        [this](uint32_t result) {
                          if (result != kResultOk) {
                            Show(settings::kTextDatalogSetFailed, page::MessageKind::kError);
                            return 0;
                          }
                          Show(settings::kTextSuccessful, page::MessageKind::kInformation);
                          return 1;
                        });
}

// Works whether or not the page has been created: the sheet never shows this
// page, yet it keeps the receiver's values.
int CDataLoggerParam::LoadParams() {
  // Decodes the logger part found at kDatalogOffset inside the whole parameter block the manager
  // holds.
  const auto& block = manager_.AllParamsBlock();
  const DatalogParam log = DatalogParam::Decode(block.data() + kDatalogOffset);
  values_.logEnabled = static_cast<int>(log.enabled);
  values_.overwrite = static_cast<int>(log.overwrite);
  values_.includeAltitude = log.noAltitude == 0 ? 1 : 0;

  // Splits the interval: 93784 s gives days 1, hours (93784-86400)/3600 = 2, minutes
  // (93784-93600)/60 = 3 and seconds 93784%60 = 4.
  const int32_t t = static_cast<int32_t>(log.timeIntervalS);
  values_.days = t / 86400;
  values_.hours = (t - values_.days * 86400) / 3600;
  values_.minutes = (t - (values_.days * 24 + values_.hours) * 3600) / 60;
  values_.seconds = t % 60;
  // A zero interval means time logging is off.
  values_.timeOn = t != 0 ? 1 : 0;

  const int d = static_cast<int>(log.distanceIntervalM);
  values_.distanceOn = d != 0 ? 1 : 0;
  // With distance off, the field shows kDefaultDistance rather than 0, so checking the box later
  // starts from that value.
  values_.distance = d != 0 ? d : kDefaultDistance;

  const float s = log.speedLimitKmh;
  // Only a positive limit turns the event on; only an exact 0 is replaced by kDefaultSpeedLimit.
  values_.speedingOn = s > 0 ? 1 : 0;
  values_.speedLimit = s == 0 ? kDefaultSpeedLimit : s;
  return 1;
}
