// One output second: the time, where the receiver is, what it sees and
// whether it has a fix. The NMEA and SiRF writers render the same epoch.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "sky.h"

namespace sim {

// Height of the mean sea level above the ellipsoid at the start point: NMEA
// altitudes are above sea level, the binary ECEF position is on the ellipsoid.
inline constexpr double kGeoidSeparationM = 47.0;

struct Epoch {
  std::time_t utc = 0;
  Position position;
  std::vector<SatelliteView> satellites;
  bool fix = false;  // false: nothing used, no position solution
  Dops dops;

  int UsedCount() const;
};

// Sentences "$GP...*HH\r\n".
std::string NmeaGga(const Epoch& e);
std::string NmeaGll(const Epoch& e);
std::string NmeaGsa(const Epoch& e);
std::string NmeaGsv(const Epoch& e);  // one to three sentences
std::string NmeaRmc(const Epoch& e);
std::string NmeaVtg(const Epoch& e);

// Complete SiRF binary frames.
Bytes SirfNavigationData(const Epoch& e);  // message 2
Bytes SirfTrackerData(const Epoch& e);     // message 4
Bytes SirfVisibleList(const Epoch& e);     // message 13
Bytes SirfDevelopmentText(const std::string& text);  // message 255

void GpsWeekAndTow(std::time_t utc, uint32_t* week, uint32_t* towSeconds);

}  // namespace sim
