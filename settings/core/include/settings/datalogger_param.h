// The logic of the "Datalog" page: whether the receiver logs, which events
// make a record (constant distance, constant time, speeding), whether records
// carry the altitude, and what happens when the log memory is full; written
// with SetDatalogParam.
#pragma once

#include <settings/page_logic.h>

#include <vector>

#include <array>

struct DatalogValues {
  int logEnabled = 0;
  int distanceOn = 0;
  int timeOn = 1;
  int distance = 20;  // metres
  int days = 0, hours = 0, minutes = 0, seconds = 1;
  int speedingOn = 0;
  float speedLimit = 100.0f;  // km/h
  int includeAltitude = 0;
  int overwrite = 1;  // 1 "Overwrite", 0 "Stop" when the log space is full
};

class CDataLoggerParam : public settings::PageLogic {
 public:
  enum ControlId : int {
    kIdEnableDatalog = 1026,
    kIdConstantDistance = 1009,
    kIdDistance = 1021,
    kIdConstantTime = 1012,
    kIdDays = 1006,
    kIdHours = 1007,
    kIdMinutes = 1008,
    kIdSeconds = 1010,
    kIdSpeedingLimit = 1013,
    kIdSpeed = 1029,
    kIdIncludeAltitude = 1014,  // in the template, never shown
    kIdOverwrite = 1056,
    kIdStop = 1030,
    kIdOk = 1031,
  };
  static constexpr int kMaxDays = 100;
  static constexpr int kMaxHours = 24;
  static constexpr int kMaxMinutes = 60;
  static constexpr int kMaxSeconds = 60;
  static constexpr double kDistanceMin = 10, kDistanceMax = 100000;
  static constexpr double kSpeedMin = 1.0, kSpeedMax = 999.0;
  static constexpr int kDefaultDistance = 20;
  static constexpr float kDefaultSpeedLimit = 100.0f;

  // Every control of the page's template, in the template's order.
  static const std::vector<int>& ControlIds();

  explicit CDataLoggerParam(connection::CConnectionManager& manager);

  int Create(page::IPage* page);
  int UpdateUI();
  int ReadUI();
  int LoadParams();
  int Set();
  int EnalbeDataLogChanged();
  int ConstantDistanceChanged();
  int ConstantTimeChanged();
  int SpeedLimitChanged();

  const DatalogValues& Values() const { return values_; }

 private:
  DatalogValues values_;
  page::IControl* enableDatalog_ = nullptr;
  page::IControl* constantDistance_ = nullptr;
  page::IControl* distance_ = nullptr;
  page::IControl* constantTime_ = nullptr;
  std::array<page::IControl*, 4> timeLists_{};  // days, hours, minutes, seconds
  page::IControl* speedingLimit_ = nullptr;
  page::IControl* speed_ = nullptr;
  page::IControl* includeAltitude_ = nullptr;
  page::IControl* overwrite_ = nullptr;
  page::IControl* stop_ = nullptr;
  page::IControl* ok_ = nullptr;
};
