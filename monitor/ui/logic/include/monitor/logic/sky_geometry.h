// Where and in which colour the sky view draws each satellite: north up,
// east right, elevation 90 at the centre of the face, elevation 0 on its
// rim. Coordinates are pixels of a face W wide and H high, origin top left.
#pragma once

#include <cstdint>

#include <monitor/fix_model.h>

namespace merrow {

struct SkyPoint {
  int x = 0;
  int y = 0;
  bool operator==(const SkyPoint&) const = default;
};

// r = (90 - e) * (W / 2) / 90 in integers; x = W/2 + r cos(90 - a),
// y = H/2 - r sin(90 - a). Elevations above 90 count as 90.
SkyPoint sky_point(int elevation, int azimuth, int width, int height);

enum class SatelliteColour { Red, Blue, Green };
struct Rgb {
  uint8_t r, g, b;
};
inline constexpr Rgb kNoSignalRgb{255, 0, 0};
inline constexpr Rgb kTrackedRgb{0, 0, 255};
inline constexpr Rgb kUsedRgb{0x40, 0x8A, 0x5E};
Rgb satellite_rgb(SatelliteColour colour);

// Red without signal (even when listed as used), green when used in the fix,
// else blue.
SatelliteColour satellite_colour(const FixModel& model, const SatelliteInView& satellite);
bool prn_used(const FixModel& model, uint8_t prn);
// The sky view shows PRNs 1..32 only.
bool drawn_in_sky(const SatelliteInView& satellite);

// The ring labels ("60°", "30°") sit on the ring where it crosses one of the
// four diagonals; this picks the first diagonal (45, 135, 225, 315 degrees)
// where no satellite disc of the given radius comes within `clearance`
// pixels of either label, 45 when every diagonal is taken.
inline constexpr int kRingLabelElevations[] = {60, 30};
int ring_label_azimuth(const FixModel& model, int faceSize, int satelliteRadius, int clearance);

// Signal bars of the compact view, in face-independent pixels before the
// scale: slot i's bar spans x = i * pitch + margin ... + width.
struct BarLayout {
  int width = 20;
  int pitch = 22;
  int margin = 7;
  int textOffset = 9;
  explicit BarLayout(double scale = 1.0);
};

}  // namespace merrow
