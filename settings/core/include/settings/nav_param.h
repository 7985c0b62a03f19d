// The logic of the "Navigation" page: output protocol, the output rate of six
// NMEA sentences, degraded mode, elevation mask, DOP mask and SBAS, written
// with SetNavParam followed by SetProtocol.
#pragma once

#include <settings/page_logic.h>

#include <vector>

#include <array>

struct NavValues {
  static constexpr int kRateCount = 6;  // GGA GLL GSA GSV RMC VTG
  std::array<int, kRateCount> rates{1, 0, 1, 5, 1, 0};
  int degradedMode = 1;
  int dopMaskValue = 40;  // the value shown for the selected DOP type
  int pdopMask = 40;
  int hdopMask = 40;
  int gdopMask = 40;
  float elevationMask = 7.5f;
  int nmeaMode = 1;
  int sbas = 0;
  int m_iDOPMaskTypeSel = 0;  // 0 PDOP, 1 HDOP, 2 GDOP, 3 disabled, -1 none
};

class CNavParam : public settings::PageLogic {
 public:
  enum ControlId : int {
    kIdNmeaMode = 1016,
    kIdSirfMode = 1017,
    kIdGga = 1046,
    kIdGll = 1006,
    kIdGsa = 1008,
    kIdGsv = 1007,
    kIdRmc = 1047,
    kIdVtg = 1010,
    kIdDegradedMode = 1002,
    kIdElevation = 1012,
    kIdDopType = 1023,
    kIdDopValue = 1003,
    kIdSbas = 1024,
    kIdDefault = 1014,
    kIdOk = 1013,
  };
  static constexpr std::array<int, NavValues::kRateCount> kRateIds{kIdGga, kIdGll, kIdGsa,
                                                                   kIdGsv, kIdRmc, kIdVtg};
  enum DopTypeSel : int { kSelNone = -1, kSelPdop = 0, kSelHdop = 1, kSelGdop = 2, kSelDisabled = 3 };
  static constexpr int kMaxRate = 5;
  static constexpr int kMaxDopMask = 50;
  static constexpr double kElevationMin = 0.0;
  static constexpr double kElevationMax = 90.0;

  // Every control of the page's template, in the template's order.
  static const std::vector<int>& ControlIds();

  explicit CNavParam(connection::CConnectionManager& manager);

  int Create(page::IPage* page);
  int UpdateUI();
  int ReadUI();
  int LoadParams();
  int Set();
  int DefaultValue();
  int ProtocolChanged();
  int DOPTypeChanged();

  const NavValues& Values() const { return values_; }

 private:
  void SetDefaults();
  bool VariantWithoutSbas() const;

  NavValues values_;
  page::IControl* nmeaMode_ = nullptr;
  page::IControl* sirfMode_ = nullptr;
  std::array<page::IControl*, NavValues::kRateCount> rateLists_{};
  page::IControl* degradedMode_ = nullptr;
  page::IControl* elevation_ = nullptr;
  page::IControl* dopType_ = nullptr;
  page::IControl* dopValue_ = nullptr;
  page::IControl* sbas_ = nullptr;
  page::IControl* ok_ = nullptr;
};
