// The logic of the "Mode" page: one of the power modes and, in the manual
// mode, the update rate and the on-time, written with SetPowerManager. The
// receiver's firmware build and variant decide whether the page works at all.
#pragma once

#include <settings/page_logic.h>

#include <vector>

#include <array>
#include <string>

struct PowerValues {
  int powerMode = 0;  // index of the checked radio button, -1 for none
  int updateRate = 1;  // seconds
  int onTime = 200;    // milliseconds
  bool powerManagerAvailable = true;
  bool intelligentSwitchAvailable = true;
};

class CPowerManagerParam : public settings::PageLogic {
 public:
  enum ControlId : int {
    kIdMaxPerformance = 1010,
    kIdOptimalBattery = 1064,
    kIdAutoSwitch = 1013,  // in the template, never shown
    kIdManual = 1014,
    kIdIntelligentSwitch = 1004,
    kIdUpdateRate = 1049,
    kIdOnTime = 1050,
    kIdOk = 1016,
  };
  // The radio group in the template's order; a button's index is its mode.
  static constexpr std::array<int, 5> kModeIds{kIdMaxPerformance, kIdOptimalBattery, kIdAutoSwitch,
                                               kIdManual, kIdIntelligentSwitch};
  enum PowerMode : int {
    kModeNone = -1,
    kModeMaxPerformance = 0,
    kModeOptimalBattery = 1,
    kModeAutoSwitch = 2,
    kModeManual = 3,
    kModeIntelligentSwitch = 4,
  };
  static constexpr int kShortOnTimeItems = 5;  // "200" to "600"
  static constexpr int kFirstPowerManagerBuild = 50;
  static constexpr int kLastBuildWithoutIntelligentSwitch = 55;

  // Every control of the page's template, in the template's order.
  static const std::vector<int>& ControlIds();

  explicit CPowerManagerParam(connection::CConnectionManager& manager);

  int Create(page::IPage* page);
  int UpdateUI();
  int ReadUI();
  int LoadParams();
  int PMSet();
  int PowerModeChanged();
  int UpdateRateChanged();

  const PowerValues& Values() const { return values_; }

  // The fourth "."-separated field of a firmware version ("3.13.1.39" gives
  // 39); a version with fewer fields has build 0.
  static int BuildNumber(const std::string& firmwareVersion);

 private:
  // The radio group as the dialog-data exchange sees it.
  int CheckedMode() const;
  void CheckMode(int mode);

  PowerValues values_;
  std::array<page::IControl*, 5> modeButtons_{};
  page::IControl* updateRate_ = nullptr;
  page::IControl* onTime_ = nullptr;
  page::IControl* ok_ = nullptr;
};
