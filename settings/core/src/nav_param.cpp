/*
 * Backs the navigation settings page: NMEA sentence rates, the protocol choice, degraded mode, an
 * elevation mask, a DOP mask type with one stored value per type, and SBAS. LoadParams decodes the
 * receiver's block into values_, and UpdateUI and ReadUI move values_ to and from the controls.
 * Set validates the elevation, may ask before switching protocol, builds a NavParam block and
 * sends it followed by the protocol command. The DOP type list index plus one is the type code Set
 * sends. The mask value list index is the mask value minus one.
 */
#include <settings/nav_param.h>

#include <connection/connection_manager.h>
#include <link/params.h>
#include <plat/trace.h>
#include <settings/texts.h>

using settings::FormatDecimal;
using page::IPage;
using settings::RangeField;
using settings::Tr;

namespace {

// The receivers of variants 4 and 5 have no SBAS and come without a DOP mask.
bool IsVariantWithoutSbas(uint8_t variant) { return variant == 4 || variant == 5; }

}  // namespace

const std::vector<int>& CNavParam::ControlIds() {
  static const std::vector<int> ids{
      kIdNmeaMode, kIdSirfMode, kIdGga, kIdGll, kIdGsa, kIdGsv, kIdRmc, kIdVtg, kIdDegradedMode,
      kIdElevation, kIdDopType, kIdDopValue, kIdSbas, kIdDefault, kIdOk};
  return ids;
}

CNavParam::CNavParam(connection::CConnectionManager& manager)
    : PageLogic(manager, {RangeField{kIdElevation, RangeField::Kind::kDecimal, kElevationMin,
                                      kElevationMax}}) {
  SetDefaults();
}

// The variant comes from the connection manager, so the answer can differ from one connection to
// the next.
bool CNavParam::VariantWithoutSbas() const { return IsVariantWithoutSbas(manager_.Variant()); }

void CNavParam::SetDefaults() {
  values_ = NavValues{};
  // Defaults start with the DOP mask disabled for variants 4 and 5, and with PDOP for all others.
  values_.m_iDOPMaskTypeSel = VariantWithoutSbas() ? kSelDisabled : kSelPdop;
}

int CNavParam::Create(page::IPage* page) {
  if (!AttachControls(page, {{kIdNmeaMode, &nmeaMode_},
                             {kIdSirfMode, &sirfMode_},
                             {kIdGga, &rateLists_[0]},
                             {kIdGll, &rateLists_[1]},
                             {kIdGsa, &rateLists_[2]},
                             {kIdGsv, &rateLists_[3]},
                             {kIdRmc, &rateLists_[4]},
                             {kIdVtg, &rateLists_[5]},
                             {kIdDegradedMode, &degradedMode_},
                             {kIdElevation, &elevation_},
                             {kIdDopType, &dopType_},
                             {kIdDopValue, &dopValue_},
                             {kIdSbas, &sbas_},
                             {kIdOk, &ok_}}))
    return 0;
  // The item order gives the indices that m_iDOPMaskTypeSel holds: PDOP, HDOP, GDOP, then
  // disabled.
  for (const char* type : {settings::kTextPdop, settings::kTextHdop, settings::kTextGdop,
                           settings::kTextDisabled})
    dopType_->AddItem(Tr(type));
  // Index 0 is disabled and index 1 is enabled; the index itself is stored and sent as the SBAS
  // value.
  sbas_->AddItem(Tr(settings::kTextDisabled));
  sbas_->AddItem(Tr(settings::kTextEnabled));
  for (page::IControl* list : rateLists_) AddNumbers(list, 0, kMaxRate);
  // Mask values start at 1, so an item's index is its value minus one; UpdateUI, ReadUI and
  // DOPTypeChanged convert with that offset.
  AddNumbers(dopValue_, 1, kMaxDopMask);
  return UpdateUI();
}

int CNavParam::UpdateUI() {
  if (!page_) return 0;
  ok_->Enable(IsConnected());

  nmeaMode_->SetChecked(values_.nmeaMode != 0);
  sirfMode_->SetChecked(values_.nmeaMode == 0);
  sbas_->SetSelection(values_.sbas);
  dopType_->SetSelection(values_.m_iDOPMaskTypeSel);
  // The rate lists start at 0, so each rate doubles as its item index.
  for (int i = 0; i < NavValues::kRateCount; ++i) rateLists_[i]->SetSelection(values_.rates[i]);
  degradedMode_->SetChecked(values_.degradedMode != 0);
  dopValue_->SetSelection(values_.dopMaskValue - 1);
  elevation_->SetText(FormatDecimal(values_.elevationMask));

  // DOPTypeChanged reads every control back into values_ and then shows the stored mask of the
  // selected type. The elevation text is also read back here, so the value is rounded to the two
  // decimals it was shown with.
  ProtocolChanged();
  DOPTypeChanged();
  ExchangeFromControls();
  // The list follows the receiver both ways: a receiver with SBAS after one
  // without gets its list back.
  sbas_->Enable(!VariantWithoutSbas());
  return 1;
}

int CNavParam::ProtocolChanged() {
  if (!page_) return 0;
  const bool nmea = nmeaMode_->Checked() != 0;
  for (page::IControl* list : rateLists_) list->Enable(nmea);
  return 1;
}

int CNavParam::DOPTypeChanged() {
  // Reads the controls first, so the type switch sees the list as the user just changed it.
  if (!ReadUI()) return 0;
  // The value list shows the stored mask of the type; a value picked for
  // another type and not sent is dropped here.
  switch (values_.m_iDOPMaskTypeSel) {
    case kSelPdop:
      dopValue_->SetSelection(values_.pdopMask - 1);
      break;
    case kSelHdop:
      dopValue_->SetSelection(values_.hdopMask - 1);
      break;
    case kSelGdop:
      dopValue_->SetSelection(values_.gdopMask - 1);
      break;
    case kSelDisabled:
    case kSelNone:
      break;
    default:
      plat::Trace("Invalid m_iDOPMaskTypeSel");
      break;
  }
  // Only the disabled type greys out the value list.
  dopValue_->Enable(values_.m_iDOPMaskTypeSel != kSelDisabled);
  return 1;
}

// Resets values_ only; the controls change at the next UpdateUI. Without a page it returns 0 and
// changes nothing.
int CNavParam::DefaultValue() {
  if (!page_) return 0;
  SetDefaults();
  return 1;
}

int CNavParam::ReadUI() {
  if (!page_) return 0;
  values_.nmeaMode = nmeaMode_->Checked();
  values_.sbas = sbas_->Selection();
  values_.m_iDOPMaskTypeSel = dopType_->Selection();
  for (int i = 0; i < NavValues::kRateCount; ++i) values_.rates[i] = rateLists_[i]->Selection();
  values_.degradedMode = degradedMode_->Checked();
  values_.dopMaskValue = dopValue_->Selection() + 1;
  // Read leniently here; Set runs the range check.
  values_.elevationMask = static_cast<float>(settings::ReadDecimal(elevation_->Text()));
  return 1;
}

// Works whether or not the page has been created yet: the values wait for the
// next UpdateUI.
int CNavParam::LoadParams() {
  const auto& block = manager_.AllParamsBlock();
  // The protocol is a separate byte at kProtocolOffset in the same block, read below.
  const NavParam nav = NavParam::Decode(block.data() + kNavOffset);
  values_.rates = {nav.ggaRate, nav.gllRate, nav.gsaRate, nav.gsvRate, nav.rmcRate, nav.vtgRate};
  values_.degradedMode = nav.degradedMode;
  values_.sbas = nav.sbas;
  // Stored in tenths of a degree: 75 becomes 7.5.
  values_.elevationMask = static_cast<float>(nav.elevationMaskTenths * 0.1);
  values_.nmeaMode = block[kProtocolOffset] == kProtocolNmea ? 1 : 0;
  values_.pdopMask = nav.pdopMask;
  values_.hdopMask = nav.hdopMask;
  values_.gdopMask = nav.gdopMask;
  // A disabled type keeps dopMaskValue as it was. An unknown code is traced and leaves both the
  // type and the value unchanged.
  switch (nav.dopMaskType) {
    case 0:  // some receivers report PDOP as 0
    case NavParam::kPdop:
      values_.m_iDOPMaskTypeSel = kSelPdop;
      values_.dopMaskValue = values_.pdopMask;
      break;
    case NavParam::kHdop:
      values_.m_iDOPMaskTypeSel = kSelHdop;
      values_.dopMaskValue = values_.hdopMask;
      break;
    case NavParam::kGdop:
      values_.m_iDOPMaskTypeSel = kSelGdop;
      values_.dopMaskValue = values_.gdopMask;
      break;
    case NavParam::kDopDisabled:
      values_.m_iDOPMaskTypeSel = kSelDisabled;
      break;
    default:
      plat::Trace("Invalid DOPMask Mode");
      break;
  }
  return 1;
}

int CNavParam::Set() {
  if (!ReadUI()) return 0;
  // The field's check normally runs as it loses the focus; a value outside
  // the range must not reach the receiver either way.
  if (!ValidateField(kIdElevation)) return 0;

  // The user is asked only when the protocol changes; declining returns 1 with nothing sent.
  if (values_.nmeaMode != static_cast<int>(manager_.NmeaMode()) && !Ask(settings::kTextSwitchProtocol))
    return 1;

  NavParam block;
  block.ggaRate = static_cast<uint8_t>(values_.rates[0]);
  block.gllRate = static_cast<uint8_t>(values_.rates[1]);
  block.gsaRate = static_cast<uint8_t>(values_.rates[2]);
  block.gsvRate = static_cast<uint8_t>(values_.rates[3]);
  block.rmcRate = static_cast<uint8_t>(values_.rates[4]);
  block.vtgRate = static_cast<uint8_t>(values_.rates[5]);
  block.byte6 = 50;
  block.byte7 = 0;
  // Tenths of a degree, truncated toward zero: 7.55 goes out as 75.
  block.elevationMaskTenths = static_cast<int16_t>(static_cast<int>(values_.elevationMask * 10));
  // The list index plus one is the receiver's type code; the switch below is the reverse of
  // LoadParams' mapping.
  const int dopType = values_.m_iDOPMaskTypeSel + 1;
  block.dopMaskType = static_cast<uint8_t>(dopType);

  // Only Set keeps the picked value as the mask of its type.
  switch (dopType) {
    case NavParam::kPdop:
      values_.pdopMask = values_.dopMaskValue;
      break;
    case NavParam::kHdop:
      values_.hdopMask = values_.dopMaskValue;
      break;
    case NavParam::kGdop:
      values_.gdopMask = values_.dopMaskValue;
      break;
    case 0:
    case NavParam::kDopDisabled:
      break;
    default:
      plat::Trace("Invalid m_iDOPMaskTypeSel");
      break;
  }
  // All three masks go out each time, the unselected two with their last loaded or set values.
  block.gdopMask = static_cast<uint8_t>(values_.gdopMask);
  block.pdopMask = static_cast<uint8_t>(values_.pdopMask);
  block.hdopMask = static_cast<uint8_t>(values_.hdopMask);
  block.degradedMode = static_cast<uint8_t>(values_.degradedMode);
  block.sbas = static_cast<uint8_t>(values_.sbas);

  const int nmeaMode = values_.nmeaMode;
  // The command's return is a failure flag rather than a result code: 1 if either command fails.
  // The protocol command is skipped when the navigation block fails.
  return SendToReceiver(
      [this, block, nmeaMode]() mutable -> uint32_t {
        if (manager_.m_CMDMsg.SetNavParam(&block) != kResultOk) return 1;
        // Sent on every Set, changed or not.
        return manager_.m_CMDMsg.SetProtocol(nmeaMode ? kProtocolNmea : kProtocolSirf) != kResultOk ? 1 : 0;
      },
      [this, nmeaMode](uint32_t failed) {
        if (failed) {
          Show(settings::kTextNavSetFailed, page::MessageKind::kError);
          return 0;
        }
        // The manager's protocol mode changes only after both commands succeed, so the next Set
        // compares against what the receiver now runs.
        manager_.SetNmeaMode(static_cast<uint32_t>(nmeaMode));
        Show(settings::kTextSuccessful, page::MessageKind::kInformation);
        return 1;
      });
}
