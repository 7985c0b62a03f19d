/*
 * Turns a satellite's elevation and azimuth into pixels on the sky face and picks its colour from
 * its signal and the fix's used PRNs. It places the ring labels on the first diagonal where no
 * drawn satellite comes near either label, measured with the same projection.
 */
#include <monitor/logic/sky_geometry.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace merrow {

SkyPoint sky_point(int elevation, int azimuth, int width, int height) {
  // Elevations above 90 land on the centre and negative ones on the rim; a negative azimuth counts
  // as north.
  elevation = std::clamp(elevation, 0, 90);
  if (azimuth < 0) azimuth = 0;
  // The math is integer: a face 200 wide at elevation 30 gives 60 * 100 / 90 = 66.
  const int radius = (90 - elevation) * (width / 2) / 90;
  // Converts the compass azimuth to a maths angle: azimuth 90 (east) gives angle 0, so the point
  // moves right by r. y is subtracted because screen y grows downward.
  const double angle = (90.0 - azimuth) * std::numbers::pi / 180.0;
  return {width / 2 + static_cast<int>(std::lround(radius * std::cos(angle))),
          height / 2 - static_cast<int>(std::lround(radius * std::sin(angle)))};
}

Rgb satellite_rgb(SatelliteColour colour) {
  switch (colour) {
    case SatelliteColour::Red: return kNoSignalRgb;
    case SatelliteColour::Blue: return kTrackedRgb;
    case SatelliteColour::Green: return kUsedRgb;
  }
  return kNoSignalRgb;
}

bool prn_used(const FixModel& model, uint8_t prn) {
  // Only the first satellitesUsed entries of usedPrns count. The count is capped at kSlotCount, so
  // a larger count cannot read past the array.
  const int count = std::min<int>(model.satellitesUsed, kSlotCount);
  for (int i = 0; i < count; ++i)
    if (model.usedPrns[static_cast<size_t>(i)] == prn) return true;
  return false;
}

SatelliteColour satellite_colour(const FixModel& model, const SatelliteInView& satellite) {
  if (satellite.signal == 0) return SatelliteColour::Red;
  return prn_used(model, satellite.prn) ? SatelliteColour::Green : SatelliteColour::Blue;
}

bool drawn_in_sky(const SatelliteInView& satellite) { return satellite.prn >= 1 && satellite.prn <= 32; }

int ring_label_azimuth(const FixModel& model, int faceSize, int satelliteRadius, int clearance) {
  const int reach = satelliteRadius + clearance;
  for (int azimuth : {45, 135, 225, 315}) {
    bool free = true;
    for (int elevation : kRingLabelElevations) {
      const SkyPoint label = sky_point(elevation, azimuth, faceSize, faceSize);
      for (const SatelliteInView& satellite : model.inView) {
        if (!drawn_in_sky(satellite)) continue;
        const SkyPoint at = sky_point(satellite.elevation, satellite.azimuth, faceSize, faceSize);
        const int dx = at.x - label.x;
        const int dy = at.y - label.y;
        // Squared distances avoid a square root; a satellite exactly reach pixels away still
        // counts as clear.
        if (dx * dx + dy * dy < reach * reach) free = false;
      }
    }
    if (free) return azimuth;
  }
  return 45;
}

// Each size is truncated: scale 1.5 gives width 30, pitch 33, margin 10 and textOffset 13.
BarLayout::BarLayout(double scale)
    : width(static_cast<int>(20 * scale)),
      pitch(static_cast<int>(22 * scale)),
      margin(static_cast<int>(7 * scale)),
      textOffset(static_cast<int>(9 * scale)) {}

}  // namespace merrow
