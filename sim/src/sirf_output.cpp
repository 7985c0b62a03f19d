/*
 * Builds SiRF binary output messages from an epoch: navigation data (ID 2) with ECEF position and
 * velocity, per-channel tracker data (ID 4), the visible list (ID 13) and development text (ID
 * 255). Each message is framed by wire::SirfFrame. The GPS week and time of week come from the
 * epoch's UTC seconds through GpsWeekAndTow.
 */
#include <algorithm>
#include <cmath>

#include "epoch.h"
#include "wire.h"

namespace sim {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84E2 = 6.69437999014e-3;
constexpr std::time_t kGpsEpochUnix = 315964800;  // 1980-01-06
constexpr std::time_t kLeapSeconds = 18;          // GPS ahead of UTC
constexpr uint8_t kModeNoFix = 0;
constexpr uint8_t kModeTwoD = 3;    // three satellites
constexpr uint8_t kModeThreeD = 4;  // four or more
constexpr uint16_t kStateTracked = 0x00BF;

// Clamps to the int16 range before rounding, so a large value becomes 32767 instead of wrapping.
int16_t Clamp16(double v) {
  return static_cast<int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, v))));
}

// Example: a time of week of 3600 s becomes 360000 hundredths.
uint32_t TowHundredths(std::time_t utc) {
  uint32_t week, tow;
  GpsWeekAndTow(utc, &week, &tow);
  return tow * 100;
}

uint16_t Week10(std::time_t utc) {
  // Message 2 and 4 carry the week in its ten low bits, as the chip reports it.
  uint32_t week, tow;
  GpsWeekAndTow(utc, &week, &tow);
  return static_cast<uint16_t>(week % 1024);
}

}  // namespace

// Converts Unix seconds to GPS seconds using the epoch offset and the leap seconds, then splits
// them by 604800 seconds a week. Example: 604801 GPS seconds give week 1, tow 1.
void GpsWeekAndTow(std::time_t utc, uint32_t* week, uint32_t* towSeconds) {
  const long long gps = static_cast<long long>(utc) - kGpsEpochUnix + kLeapSeconds;
  *week = static_cast<uint32_t>(gps / 604800);
  *towSeconds = static_cast<uint32_t>(gps % 604800);
}

Bytes SirfNavigationData(const Epoch& e) {
  const Position& p = e.position;
  const double lat = p.latitudeDeg * kDeg, lon = p.longitudeDeg * kDeg;
  const double sLat = std::sin(lat), cLat = std::cos(lat), sLon = std::sin(lon), cLon = std::cos(lon);
  // n is the prime-vertical radius of curvature, and h is the altitude plus the geoid separation;
  // both feed the geodetic-to-ECEF formulas.
  const double n = kWgs84A / std::sqrt(1.0 - kWgs84E2 * sLat * sLat);
  const double h = p.altitudeM + kGeoidSeparationM;
  const double x = (n + h) * cLat * cLon;
  const double y = (n + h) * cLat * sLon;
  const double z = (n * (1.0 - kWgs84E2) + h) * sLat;
  // Rotates the east, north and up velocities into the ECEF axes.
  const double vx = -sLon * p.eastMps - sLat * cLon * p.northMps + cLat * cLon * p.upMps;
  const double vy = cLon * p.eastMps - sLat * sLon * p.northMps + cLat * sLon * p.upMps;
  const double vz = cLat * p.northMps + sLat * p.upMps;

  const int used = e.UsedCount();
  Bytes m{2};
  wire::PutU32Be(m, static_cast<uint32_t>(static_cast<int32_t>(std::lround(x))));
  wire::PutU32Be(m, static_cast<uint32_t>(static_cast<int32_t>(std::lround(y))));
  wire::PutU32Be(m, static_cast<uint32_t>(static_cast<int32_t>(std::lround(z))));
  // Velocities in eighths of a metre per second.
  for (double v : {vx, vy, vz}) wire::PutU16Be(m, static_cast<uint16_t>(Clamp16(v * 8.0)));
  // The mode comes from the used count: four or more give 3-D, three give 2-D, fewer give no fix.
  m.push_back(used >= 4 ? kModeThreeD : used == 3 ? kModeTwoD : kModeNoFix);
  // HDOP is capped at 51 so that five times it fits a byte. Example: 1.3 gives 7, since 6.5 rounds
  // away from zero; 60 gives 255.
  m.push_back(static_cast<uint8_t>(std::lround(std::fmin(51.0, e.dops.hdop) * 5.0)));  // HDOP x 5
  m.push_back(0);                                                                       // mode 2
  wire::PutU16Be(m, Week10(e.utc));
  wire::PutU32Be(m, TowHundredths(e.utc));
  m.push_back(static_cast<uint8_t>(used));
  size_t slots = 0;
  // The PRNs of used satellites fill up to kChannels slots, and only when there is a fix; the
  // remaining slots are zero.
  if (e.fix)
    for (const SatelliteView& s : e.satellites)
      if (s.used && slots < kChannels) {
        m.push_back(s.prn);
        ++slots;
      }
  for (; slots < kChannels; ++slots) m.push_back(0);
  return wire::SirfFrame(m);
}

Bytes SirfTrackerData(const Epoch& e) {
  Bytes m{4};
  wire::PutU16Be(m, Week10(e.utc));
  wire::PutU32Be(m, TowHundredths(e.utc));
  m.push_back(static_cast<uint8_t>(kChannels));
  for (size_t ch = 0; ch < kChannels; ++ch) {
    // Channels beyond the satellites in view get 15 zero bytes, the size of one channel record.
    if (ch >= e.satellites.size()) {
      m.insert(m.end(), 15, 0);
      continue;
    }
    const SatelliteView& s = e.satellites[ch];
    m.push_back(s.prn);
    // Azimuth is sent in 1.5-degree steps and wraps at 240. Example: 359.9 degrees rounds to 240
    // and is stored as 0.
    m.push_back(static_cast<uint8_t>(std::lround(s.azimuthDeg / 1.5) % 240));  // azimuth x 2/3
    m.push_back(static_cast<uint8_t>(std::lround(s.elevationDeg * 2.0)));       // elevation x 2
    wire::PutU16Be(m, s.cn0 > 0 ? kStateTracked : 0);
    for (int i = 0; i < 10; ++i) m.push_back(static_cast<uint8_t>(s.cn0));
  }
  return wire::SirfFrame(m);
}

Bytes SirfVisibleList(const Epoch& e) {
  Bytes m{13, static_cast<uint8_t>(e.satellites.size())};
  for (const SatelliteView& s : e.satellites) {
    m.push_back(s.prn);
    wire::PutU16Be(m, static_cast<uint16_t>(Clamp16(s.azimuthDeg)));
    wire::PutU16Be(m, static_cast<uint16_t>(Clamp16(s.elevationDeg)));
  }
  return wire::SirfFrame(m);
}

Bytes SirfDevelopmentText(const std::string& text) {
  // The message is byte 255 followed by the text bytes, with no terminator.
  Bytes m(text.size() + 1, 255);
  std::copy(text.begin(), text.end(), m.begin() + 1);
  return wire::SirfFrame(m);
}

}  // namespace sim
