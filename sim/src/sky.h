// What the receiver sees at a moment of simulated time: its place on a loop
// track around the start point, and a constellation whose satellites rise,
// cross the sky and set, with signal levels that follow their elevation.
// Pure functions of time, so the same second always gives the same sky.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/receiver.h"

namespace sim {

struct Position {
  double latitudeDeg = 0, longitudeDeg = 0, altitudeM = 0;
  double eastMps = 0, northMps = 0, upMps = 0;
  double speedKmh = 0;
  double courseDeg = 0;  // 0 north, clockwise
};

struct SatelliteView {
  uint8_t prn = 0;
  double elevationDeg = 0;
  double azimuthDeg = 0;  // 0 north, clockwise
  int cn0 = 0;            // dB-Hz, 0 when not tracked
  bool used = false;
};

struct Dops {
  double pdop = 0, hdop = 0, vdop = 0, gdop = 0;
};

inline constexpr size_t kChannels = 12;

class Sky {
 public:
  explicit Sky(const ReceiverOptions& options);

  Position PositionAt(double seconds) const;
  // At most 12 satellites above the horizon, highest first then by PRN,
  // those above the elevation mask with a usable signal marked used.
  std::vector<SatelliteView> SatellitesAt(double seconds, double elevationMaskDeg) const;

 private:
  double latitude0_, longitude0_, altitude0_;
  double speedMps_, radiusM_;
};

// Dilution of precision of the used satellites; zeros with fewer than four.
Dops ComputeDops(const std::vector<SatelliteView>& sats);

}  // namespace sim
