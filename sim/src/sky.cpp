#include "sky.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84E2 = 6.69437999014e-3;
constexpr double kOrbitSeconds = 43082.0;  // half a sidereal day
constexpr int kUsableCn0 = 28;

struct Orbit {
  uint8_t prn;
  double nodeDeg;         // where the ground track crosses the horizon plane
  double inclinationDeg;  // tilt of the pass; also its highest elevation
  double phaseDeg;        // position along the orbit at time 0
};

// Six planes of three or four, unevenly spaced. Each satellite is above the horizon for half its orbit;
// the phases are staggered so that 8 to 12 are in view at any time.
constexpr std::array<Orbit, 22> kOrbits{{
    {2, 0, 55, 0},     {5, 0, 55, 75},     {7, 0, 55, 200},    {9, 0, 55, 280},
    {12, 60, 70, 30},  {13, 60, 70, 140},  {15, 60, 70, 230},
    {19, 120, 85, 60}, {20, 120, 85, 110}, {21, 120, 85, 250}, {23, 120, 85, 320},
    {24, 180, 62, 15}, {26, 180, 62, 125}, {27, 180, 62, 195},
    {29, 240, 78, 45}, {30, 240, 78, 160}, {31, 240, 78, 225}, {32, 240, 78, 300},
    {3, 300, 48, 95},  {6, 300, 48, 165},  {10, 300, 48, 270}, {14, 300, 48, 345},
}};

}  // namespace

Sky::Sky(const ReceiverOptions& o)
    : latitude0_(o.startLatitude), longitude0_(o.startLongitude), altitude0_(o.startAltitude),
      speedMps_(std::max(0.0, o.speedKmh) / 3.6), radiusM_(std::max(10.0, o.trackRadiusMetres)) {}

Position Sky::PositionAt(double t) const {
  // A loop whose centre lies radius east of the start, entered at its west end.
  const double omega = speedMps_ / radiusM_;
  const double theta = kPi + omega * t;
  const double east = radiusM_ + radiusM_ * std::cos(theta);
  const double north = radiusM_ * std::sin(theta);
  const double s = std::sin(latitude0_ * kDeg);
  const double w = std::sqrt(1.0 - kWgs84E2 * s * s);
  const double meridianRadius = kWgs84A * (1.0 - kWgs84E2) / (w * w * w);
  const double normalRadius = kWgs84A / w;

  Position p;
  p.latitudeDeg = latitude0_ + north / meridianRadius / kDeg;
  p.longitudeDeg = longitude0_ + east / (normalRadius * std::cos(latitude0_ * kDeg)) / kDeg;
  p.altitudeM = altitude0_ + 3.0 * std::sin(theta);
  p.eastMps = -speedMps_ * std::sin(theta);
  p.northMps = speedMps_ * std::cos(theta);
  p.upMps = 3.0 * omega * std::cos(theta);
  p.speedKmh = std::hypot(p.eastMps, p.northMps) * 3.6;
  if (p.speedKmh > 0.0) {
    p.courseDeg = std::atan2(p.eastMps, p.northMps) / kDeg;
    if (p.courseDeg < 0) p.courseDeg += 360.0;
  }
  return p;
}

std::vector<SatelliteView> Sky::SatellitesAt(double t, double maskDeg) const {
  std::vector<SatelliteView> sats;
  for (const Orbit& o : kOrbits) {
    // Direction on a great circle of the local sky: x east, y north, z up.
    const double phi = (o.phaseDeg + 360.0 * t / kOrbitSeconds) * kDeg;
    const double node = o.nodeDeg * kDeg, inc = o.inclinationDeg * kDeg;
    const double x = std::cos(phi) * std::sin(node) - std::sin(phi) * std::cos(inc) * std::cos(node);
    const double y = std::cos(phi) * std::cos(node) + std::sin(phi) * std::cos(inc) * std::sin(node);
    const double z = std::sin(phi) * std::sin(inc);
    if (z <= 0.0) continue;
    SatelliteView v;
    v.prn = o.prn;
    v.elevationDeg = std::asin(std::min(1.0, z)) / kDeg;
    v.azimuthDeg = std::atan2(x, y) / kDeg;
    if (v.azimuthDeg < 0) v.azimuthDeg += 360.0;
    // Stronger high up; a slow flutter per satellite keeps the bars alive.
    const double flutter = 2.5 * std::sin(t / 37.0 + o.prn);
    v.cn0 = static_cast<int>(std::lround(24.0 + 24.0 * std::sin(v.elevationDeg * kDeg) + flutter));
    v.cn0 = std::clamp(v.cn0, 12, 52);
    sats.push_back(v);
  }
  std::sort(sats.begin(), sats.end(), [](const SatelliteView& a, const SatelliteView& b) {
    return a.elevationDeg > b.elevationDeg;
  });
  if (sats.size() > kChannels) sats.resize(kChannels);
  for (SatelliteView& v : sats) v.used = v.elevationDeg >= maskDeg && v.cn0 >= kUsableCn0;
  return sats;
}

Dops ComputeDops(const std::vector<SatelliteView>& sats) {
  // Normal matrix of the geometry (east, north, up, clock), inverted by
  // Gauss-Jordan elimination; its diagonal gives the DOPs.
  double m[4][8] = {};
  int used = 0;
  for (const SatelliteView& v : sats) {
    if (!v.used) continue;
    ++used;
    const double el = v.elevationDeg * kDeg, az = v.azimuthDeg * kDeg;
    const double row[4] = {std::cos(el) * std::sin(az), std::cos(el) * std::cos(az), std::sin(el), 1.0};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] += row[i] * row[j];
  }
  if (used < 4) return {};
  for (int i = 0; i < 4; ++i) m[i][4 + i] = 1.0;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    if (std::fabs(m[pivot][c]) < 1e-12) return {};
    for (int j = 0; j < 8; ++j) std::swap(m[c][j], m[pivot][j]);
    const double d = m[c][c];
    for (int j = 0; j < 8; ++j) m[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = m[r][c];
      for (int j = 0; j < 8; ++j) m[r][j] -= f * m[c][j];
    }
  }
  auto cap = [](double v) { return std::min(v, 99.9); };
  Dops d;
  d.hdop = cap(std::sqrt(m[0][4] + m[1][5]));
  d.vdop = cap(std::sqrt(m[2][6]));
  d.pdop = cap(std::sqrt(m[0][4] + m[1][5] + m[2][6]));
  d.gdop = cap(std::sqrt(m[0][4] + m[1][5] + m[2][6] + m[3][7]));
  return d;
}

}  // namespace sim
