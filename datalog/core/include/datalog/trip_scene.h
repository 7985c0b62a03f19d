// The picture of a trip as geometry in pixels, without a display: the map of
// the track (equirectangular around its centre, north up, coloured by
// speed, start, end and speeding events marked, a scale bar), and under it
// the altitude and speed over time. The Processing page and the `plot`
// command paint the same scene (trip_painter.h); the rules live here.
#pragma once

#include <datalog/trip_track.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datalog {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct ScenePoint {
  double x = 0, y = 0;
};

struct SceneBox {
  double x = 0, y = 0, width = 0, height = 0;
  Rgb fill;
  bool filled = false;
  Rgb stroke;
  bool stroked = false;
};

struct SceneLine {
  std::vector<ScenePoint> points;  // a polyline
  Rgb colour;
  double width = 1;
};

enum class MarkKind { kSpeeding = 0, kStart = 1, kEnd = 2 };

struct SceneMark {
  ScenePoint at;
  MarkKind kind = MarkKind::kSpeeding;
};

enum class TextAlign { kLeft = 0, kCentre = 1, kRight = 2 };

struct SceneText {
  ScenePoint at;  // the baseline's left end, centre or right end
  std::string text;  // UTF-8
  TextAlign align = TextAlign::kLeft;
  double size = 11;  // pixels
  Rgb colour;
  bool bold = false;
};

// Where the map puts a position: x east, y down (north up), equal metres
// per pixel in both directions at the centre's latitude.
struct MapProjection {
  double centreLatitude = 0;
  double centreLongitude = 0;
  double pixelsPerMetre = 1;
  ScenePoint centre;
  ScenePoint Project(double latitude, double longitude) const;
};

struct TripScene {
  int width = 0;
  int height = 0;
  Rgb background;
  // Drawn in this order: boxes, lines, marks, texts.
  std::vector<SceneBox> boxes;
  std::vector<SceneLine> lines;
  std::vector<SceneMark> marks;
  std::vector<SceneText> texts;
  // For the tests and the page: the map's frame and projection, and the
  // plotting areas of the two profiles.
  SceneBox map;
  MapProjection projection;
  SceneBox altitudePlot;
  SceneBox speedPlot;
  double scaleBarMetres = 0;
  float topSpeed = 0;  // the speed of the colour ramp's end
};

inline constexpr int kMinSceneWidth = 240;
inline constexpr int kMinSceneHeight = 200;
inline constexpr int kMaxSceneSide = 8192;
// The speed colours: from 0 to the top speed in this many steps.
inline constexpr int kSpeedLevels = 32;

// Sizes are clamped to kMinScene... .. kMaxSceneSide.
TripScene BuildTripScene(const TripTrack& track, int width, int height);

// Blue (0) through green and yellow to red (1).
Rgb SpeedColour(double fraction);
// The longest 1, 2 or 5 x 10^k metres not above `metres` (at least 1 m).
double ScaleBarLength(double metres);
// "500 m", "2 km", "1.5 km" is never made: the bar lengths are whole.
std::string LengthText(double metres);

}  // namespace datalog
