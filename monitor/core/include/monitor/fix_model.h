// The monitor's fix and satellite record. The reader thread fills it from the
// receiver's output; the window copies it whole once a second and draws from
// the copy only.
#pragma once

#include <array>
#include <cstdint>

namespace merrow {

inline constexpr int kSlotCount = 12;  // used PRNs, satellites in view, tracker channels

struct SatelliteInView {
  uint8_t prn = 0;        // 0 marks an empty slot
  uint8_t elevation = 0;  // degrees, 0..90
  uint8_t signal = 0;     // dB-Hz
  uint16_t azimuth = 0;   // degrees, 0..359

  bool operator==(const SatelliteInView&) const = default;
};

struct FixModel {
  uint8_t fixValid = 0;  // 1 when the last RMC status was 'A'
  uint8_t day = 0;
  uint8_t month = 0;
  uint16_t year = 0;  // four digits
  uint8_t hour = 0;   // local time
  uint8_t minute = 0;
  uint8_t second = 0;
  int32_t latitude = 0;   // micro-degrees, south negative
  int32_t longitude = 0;  // micro-degrees, west negative
  // NMEA: hundredths of km/h (RMC and VTG alike). Binary: whole km/h.
  uint16_t speed = 0;
  uint16_t course = 0;      // whole degrees
  uint16_t fixQuality = 0;  // GGA quality, 0 means no fix
  // How many leading entries of usedPrns are worth scanning; never above 12.
  uint8_t satellitesUsed = 0;
  int16_t altitude = 0;  // whole metres
  uint8_t fixMode = 0;   // 1 none, 2 two-dimensional, 3 three-dimensional
  std::array<uint8_t, kSlotCount> usedPrns{};  // 0 marks an empty slot
  uint16_t pdop = 0;  // tenths
  uint16_t hdop = 0;  // tenths
  uint16_t vdop = 0;  // tenths
  float binaryHdop = 0.0f;
  uint32_t timeOfWeek = 0;  // whole seconds, binary data only
  uint32_t week = 0;        // binary data only
  std::array<SatelliteInView, kSlotCount> inView{};
  // The fraction of the second of the receiver's time, in ms (NMEA only):
  // what a 5 or 10 Hz receiver's epochs differ by.
  uint16_t millisecond = 0;

  bool operator==(const FixModel&) const = default;
};

// What the monitor takes as a fix (for the values shown, the TTFF test and
// the decoder's reports): fix valid, a GGA quality, or a 2D/3D mode.
inline bool has_fix(const FixModel& model) {
  return model.fixValid != 0 || model.fixQuality != 0 || model.fixMode == 2 || model.fixMode == 3;
}

}  // namespace merrow
