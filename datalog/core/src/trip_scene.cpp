/*
 * Lays out a trip preview as a scene of boxes, lines, texts and marks at a clamped size: a header
 * line, a map of the track, and altitude and speed profiles under it. BuildTripScene sizes the
 * regions; DrawMap fits a flat projection about the track's centre, colours the track by speed
 * level and adds speeding marks, scale bar, north arrow and legend. DrawProfile bins each profile
 * into pixel columns along a time axis and breaks its line at long pauses. The projection stays in
 * the scene, with Project for mapping more points at the same scale.
 */
#include <datalog/trip_scene.h>

#include <datalog/record_time.h>
#include <datalog/track_texts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace datalog {
namespace {

// Mean Earth radius in metres; with kRadians it turns degrees of arc into ground metres.
constexpr double kEarthRadius = 6371008.8;
constexpr double kRadians = M_PI / 180.0;
// kPad, kHeaderHeight, kAxisWidth and kTimeRowHeight are in scene pixels.
constexpr double kPad = 8;
constexpr double kHeaderHeight = 26;
constexpr double kAxisWidth = 48;     // left of a profile: its value labels
constexpr double kTimeRowHeight = 16; // under the speed profile
constexpr double kMapShare = 0.6;     // of the height below the header
constexpr double kMinExtentMetres = 50;  // a single point still gets a map
// A map point closer than this to the last one drawn adds nothing visible.
constexpr double kMinStepPixels = 0.7;
constexpr double kMarkSpacing = 8;    // speeding marks closer than this merge

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kMapFill{246, 246, 241};
constexpr Rgb kFrame{160, 160, 160};
constexpr Rgb kInk{40, 40, 40};
constexpr Rgb kMuted{110, 110, 110};
constexpr Rgb kAltitudeColour{150, 105, 60};
constexpr Rgb kSpeedColour{40, 90, 180};

SceneBox Box(double x, double y, double w, double h, Rgb fill, bool filled, Rgb stroke, bool stroked) {
  SceneBox b;
  b.x = x, b.y = y, b.width = w, b.height = h;
  b.fill = fill, b.filled = filled, b.stroke = stroke, b.stroked = stroked;
  return b;
}

void AddText(TripScene& s, double x, double y, std::string text, TextAlign align, double size, Rgb colour,
             bool bold = false) {
  SceneText t;
  t.at = {x, y};
  t.text = std::move(text);
  t.align = align;
  t.size = size;
  t.colour = colour;
  t.bold = bold;
  s.texts.push_back(std::move(t));
}

// format must take exactly one double; longer output is cut at 63 characters.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "2026-12-06 08:00" or, with `withDate` false, "08:00".
std::string ClockText(long long utcMillis, bool withDate) {
  // Floors toward minus infinity: -1 ms gives second -1, not 0.
  const long long seconds = utcMillis / 1000 - (utcMillis % 1000 < 0 ? 1 : 0);
  long long days = seconds / 86400;
  long long ofDay = seconds % 86400;
  // A negative remainder borrows a day: second -1 is day -1 at 86399 s, shown as 23:59.
  if (ofDay < 0) ofDay += 86400, --days;
  int year = 0, month = 0, day = 0;
  CivilFromDays(static_cast<long>(days), &year, &month, &day);
  char text[48];
  if (withDate)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60));
  else
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60));
  return text;
}

bool SameUtcDay(long long a, long long b) {
  // Floor division by a day: -1 ms is on day -1, 0 ms on day 0.
  auto day = [](long long ms) { return ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000; };
  return day(a) == day(b);
}

// Longitudes made continuous: each within 180 degrees of the one before, so
// that a trip across the antimeridian is drawn as one piece.
std::vector<double> UnwrappedLongitudes(const std::vector<TripPoint>& points) {
  std::vector<double> out;
  out.reserve(points.size());
  for (const TripPoint& p : points) {
    double lon = p.longitude;
    // For example 179.5 followed by -179.5 gives 179.5, 180.5.
    if (!out.empty()) {
      const double previous = out.back();
      while (lon - previous > 180) lon -= 360;
      while (lon - previous < -180) lon += 360;
    }
    out.push_back(lon);
  }
  return out;
}

// Rounds to the nearest of kSpeedLevels levels with top as the highest; a speed above top is held
// at the top level, and a non-finite, zero or negative speed is level 0.
int SpeedLevel(float speed, float top) {
  if (!std::isfinite(speed) || speed <= 0) return 0;
  const int level = static_cast<int>(speed / top * (kSpeedLevels - 1) + 0.5f);
  return std::clamp(level, 0, kSpeedLevels - 1);
}

Rgb LevelColour(int level) { return SpeedColour(static_cast<double>(level) / (kSpeedLevels - 1)); }

double Distance(ScenePoint a, ScenePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

void DrawMap(TripScene& s, const TripTrack& track, const TripSummary& summary) {
  const SceneBox& map = s.map;
  const std::vector<double> lons = UnwrappedLongitudes(track.points);
  double minLat = 90, maxLat = -90;
  // Start at the widest bounds so the first point sets each.
  double minLon = std::numeric_limits<double>::max(), maxLon = -minLon;
  for (size_t i = 0; i < lons.size(); ++i) {
    minLat = std::min(minLat, track.points[i].latitude);
    maxLat = std::max(maxLat, track.points[i].latitude);
    minLon = std::min(minLon, lons[i]);
    maxLon = std::max(maxLon, lons[i]);
  }
  MapProjection& proj = s.projection;
  proj.centreLatitude = (minLat + maxLat) / 2;
  proj.centreLongitude = (minLon + maxLon) / 2;
  // Longitude degrees shrink with the cosine of latitude; it is held at 0.01 or more so a track
  // near a pole keeps a finite width.
  const double cosLat = std::max(0.01, std::cos(proj.centreLatitude * kRadians));
  // Each extent is at least kMinExtentMetres, so a single point or a due-north line never divides
  // by zero.
  const double extentX = std::max(kMinExtentMetres, (maxLon - minLon) * kRadians * kEarthRadius * cosLat);
  const double extentY = std::max(kMinExtentMetres, (maxLat - minLat) * kRadians * kEarthRadius);
  const double inner = 18;  // room for the marks at the edge
  const double usableW = std::max(1.0, map.width - 2 * inner);
  const double usableH = std::max(1.0, map.height - 2 * inner);
  // The smaller scale fits both ways: a 1000 by 500 m track in a 400 by 300 px area gets min(0.4,
  // 0.6) = 0.4 px per metre.
  proj.pixelsPerMetre = std::min(usableW / extentX, usableH / extentY);
  proj.centre = {map.x + map.width / 2, map.y + map.height / 2};

  // The track, one polyline per run of the same speed colour; each segment
  // takes the colour of the speed at its end.
  const float top = s.topSpeed;
  // line points into s.lines and is reset after each push_back there, since a push may move the
  // elements.
  SceneLine* line = nullptr;
  int lineLevel = -1;
  ScenePoint previous;
  std::vector<ScenePoint> points(lons.size());
  for (size_t i = 0; i < lons.size(); ++i) {
    const ScenePoint p = proj.Project(track.points[i].latitude, lons[i]);
    points[i] = p;
    const int level = SpeedLevel(track.points[i].speed, top);
    if (!line) {
      s.lines.push_back({{p}, LevelColour(level), 2.0});
      line = &s.lines.back();
      lineLevel = level;
    } else if (level != lineLevel) {
      // On a colour change the old line runs on to the previous point and the new one starts
      // there, so they join and the segment into p takes p's colour.
      if (Distance(line->points.back(), previous) > 0) line->points.push_back(previous);
      s.lines.push_back({{previous, p}, LevelColour(level), 2.0});
      line = &s.lines.back();
      lineLevel = level;
    } else if (Distance(line->points.back(), p) >= kMinStepPixels) {
      line->points.push_back(p);
    }
    previous = p;
  }
  if (line && Distance(line->points.back(), previous) > 0) line->points.push_back(previous);

  // Speeding events, one mark per few pixels; then start and end on top.
  const int cellsX = static_cast<int>(map.width / kMarkSpacing) + 1;
  const int cellsY = static_cast<int>(map.height / kMarkSpacing) + 1;
  // Speeding points share a grid of kMarkSpacing cells and only the first in each cell is marked;
  // a 400 px wide map has 51 columns.
  std::vector<bool> taken(static_cast<size_t>(cellsX) * cellsY, false);
  for (size_t i = 0; i < points.size(); ++i) {
    if (!track.points[i].speeding) continue;
    const int cx = std::clamp(static_cast<int>((points[i].x - map.x) / kMarkSpacing), 0, cellsX - 1);
    const int cy = std::clamp(static_cast<int>((points[i].y - map.y) / kMarkSpacing), 0, cellsY - 1);
    const size_t cell = static_cast<size_t>(cy) * cellsX + cx;
    if (taken[cell]) continue;
    taken[cell] = true;
    s.marks.push_back({points[i], MarkKind::kSpeeding});
  }
  // points is not empty here, as BuildTripScene returns early for an empty track.
  s.marks.push_back({points.front(), MarkKind::kStart});
  s.marks.push_back({points.back(), MarkKind::kEnd});

  // Scale bar, bottom left: a whole length near a quarter of the map.
  s.scaleBarMetres = ScaleBarLength(map.width / 4 / proj.pixelsPerMetre);
  // scaleBarMetres is a quarter of the map's width in metres, rounded down to 1, 2 or 5 times a
  // power of ten.
  const double barPixels = s.scaleBarMetres * proj.pixelsPerMetre;
  const double bx = map.x + 12, by = map.y + map.height - 12;
  s.lines.push_back({{{bx, by - 5}, {bx, by}, {bx + barPixels, by}, {bx + barPixels, by - 5}}, kInk, 1.5});
  AddText(s, bx + barPixels / 2, by - 6, LengthText(s.scaleBarMetres), TextAlign::kCentre, 11, kInk);

  // North, top right.
  const double nx = map.x + map.width - 16, ny = map.y + 30;
  s.lines.push_back({{{nx, ny}, {nx, ny - 16}}, kInk, 1.5});
  s.lines.push_back({{{nx - 4, ny - 11}, {nx, ny - 16}, {nx + 4, ny - 11}}, kInk, 1.5});
  AddText(s, nx, ny + 12, "N", TextAlign::kCentre, 11, kInk, true);

  // The speed colours, bottom right.
  const double stripW = 3, stripH = 8;
  const double sx = map.x + map.width - 12 - kSpeedLevels * stripW, sy = map.y + map.height - 12 - stripH;
  for (int level = 0; level < kSpeedLevels; ++level)
    s.boxes.push_back(Box(sx + level * stripW, sy, stripW, stripH, LevelColour(level), true, {}, false));
  AddText(s, sx - 4, sy + stripH, "0", TextAlign::kRight, 10, kInk);
  // The top label is topSpeed, the speed of the highest colour level.
  AddText(s, sx + kSpeedLevels * stripW, sy - 3, Format("%.0f km/h", top), TextAlign::kRight, 10, kInk);
  if (summary.speedingEvents > 0) {
    // A sample of the speeding mark beside its word.
    s.marks.push_back({{sx - 40, sy + stripH / 2 - 12}, MarkKind::kSpeeding});
    AddText(s, sx - 32, sy + stripH / 2 - 8, Tr(kTextSpeeding), TextAlign::kLeft, 10, kInk);
  }
}

// Time (or, without times, the record's place) as the profiles' x.
struct TimeAxis {
  bool timed = false;
  long long first = 0, last = 0;
  size_t count = 0;
  // A zero time span, or a single point on an untimed axis, puts every point at the middle.
  double Fraction(const TripPoint& p, size_t index) const {
    if (timed) return last > first ? static_cast<double>(p.utcMillis - first) / (last - first) : 0.5;
    return count > 1 ? static_cast<double>(index) / (count - 1) : 0.5;
  }
};

// The median step between records in time: a pause much longer than it is
// a gap, and the profile's line breaks there.
long long MedianStep(const std::vector<TripPoint>& points) {
  std::vector<long long> steps;
  for (size_t i = 1; i < points.size(); ++i)
    if (points[i].timed && points[i - 1].timed && points[i].utcMillis > points[i - 1].utcMillis)
      steps.push_back(points[i].utcMillis - points[i - 1].utcMillis);
  if (steps.empty()) return 0;
  // nth_element places the upper median without a full sort: steps 1, 5, 2, 9 give 5. Only
  // positive steps between timed neighbours count.
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  return steps[steps.size() / 2];
}

// One profile: per pixel column the lowest and highest value, joined into
// lines that break where the time between two columns is a gap.
template <class Value>
void DrawProfile(TripScene& s, const TripTrack& track, const TimeAxis& axis, long long gapMillis,
                 const SceneBox& plot, double low, double high, Rgb colour, Value value) {
  // At least one column, even for a plot under a pixel wide.
  const int columns = std::max(1, static_cast<int>(plot.width));
  std::vector<float> lo(static_cast<size_t>(columns), std::numeric_limits<float>::infinity());
  std::vector<float> hi(static_cast<size_t>(columns), -std::numeric_limits<float>::infinity());
  for (size_t i = 0; i < track.points.size(); ++i) {
    const TripPoint& p = track.points[i];
    const float v = value(p);
    // On a timed axis an untimed point has no place, so it is skipped.
    if (!std::isfinite(v) || (axis.timed && !p.timed)) continue;
    const int c = std::clamp(static_cast<int>(axis.Fraction(p, i) * (columns - 1) + 0.5), 0, columns - 1);
    lo[c] = std::min(lo[c], v);
    hi[c] = std::max(hi[c], v);
  }
  const double span = high - low;
  // span is positive for both callers: altitude spans at least 10, speed at least 1.
  auto y = [&](double v) { return plot.y + plot.height - (v - low) / span * plot.height; };
  // Turns a column distance back into time; 0 on an untimed axis, where no gap is ever found.
  const double millisPerColumn =
      axis.timed && columns > 1 ? static_cast<double>(axis.last - axis.first) / (columns - 1) : 0;
  SceneLine* line = nullptr;
  int lastColumn = -1;
  for (int c = 0; c < columns; ++c) {
    // A column with no value still has lo infinite and hi minus infinite, so only such a column
    // fails this test.
    if (!(lo[c] <= hi[c])) continue;
    const bool gap = lastColumn >= 0 && gapMillis > 0 && (c - lastColumn) * millisPerColumn > gapMillis;
    if (!line || gap) {
      s.lines.push_back({{}, colour, 1.2});
      line = &s.lines.back();
    }
    const double x = plot.x + c + 0.5;
    line->points.push_back({x, y(hi[c])});
    // A column with spread draws a vertical stroke from its highest to its lowest value.
    if (hi[c] != lo[c]) line->points.push_back({x, y(lo[c])});
    lastColumn = c;
  }
  // A line of one point draws nothing: give it a short stroke.
  for (SceneLine& l : s.lines)
    if (l.points.size() == 1) l.points.push_back({l.points[0].x + 1, l.points[0].y});
}

void DrawProfileFrame(TripScene& s, const SceneBox& plot, const char* title, double low, double high) {
  s.boxes.push_back(Box(plot.x, plot.y, plot.width, plot.height, kBackground, true, kFrame, true));
  AddText(s, plot.x + 6, plot.y + 13, Tr(title), TextAlign::kLeft, 11, kMuted);
  AddText(s, plot.x - 5, plot.y + 10, Format("%.0f", high), TextAlign::kRight, 10, kInk);
  AddText(s, plot.x - 5, plot.y + plot.height, Format("%.0f", low), TextAlign::kRight, 10, kInk);
}

}  // namespace

// Flat projection about the centre: metres east and north times pixelsPerMetre, with y growing
// downward.
ScenePoint MapProjection::Project(double latitude, double longitude) const {
  const double cosLat = std::max(0.01, std::cos(centreLatitude * kRadians));
  const double east = (longitude - centreLongitude) * kRadians * kEarthRadius * cosLat;
  const double north = (latitude - centreLatitude) * kRadians * kEarthRadius;
  return {centre.x + east * pixelsPerMetre, centre.y - north * pixelsPerMetre};
}

Rgb SpeedColour(double fraction) {
  // Blue, cyan, green, yellow, red at equal steps.
  static constexpr Rgb kStops[] = {{40, 70, 200}, {0, 170, 210}, {40, 170, 60}, {235, 190, 20}, {215, 40, 30}};
  constexpr int kLast = 4;
  // Clamps to [0, 1], NaN as 0, then scales to 0..4: 0.6 gives 2.4, mixing stops 2 and 3 by 0.4; 1
  // gives the last stop.
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0) * kLast;
  const int i = std::min(static_cast<int>(f), kLast - 1);
  const double t = f - i;
  auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
  return {mix(kStops[i].r, kStops[i + 1].r), mix(kStops[i].g, kStops[i + 1].g), mix(kStops[i].b, kStops[i + 1].b)};
}

double ScaleBarLength(double metres) {
  // Below 1 m, NaN included, gives 1. Otherwise the largest of 5, 2 or 1 times the power of ten
  // not above metres: 730 gives 500, 180 gives 100.
  if (!(metres >= 1)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(metres)));
  for (double step : {5.0, 2.0, 1.0})
    if (step * power <= metres * (1 + 1e-9)) return step * power;
  return power;
}

std::string LengthText(double metres) {
  // 1000 m and more in whole kilometres: 2000 gives "2 km".
  if (metres >= 1000) return Format("%.0f km", metres / 1000);
  return Format("%.0f m", metres);
}

TripScene BuildTripScene(const TripTrack& track, int width, int height) {
  TripScene s;
  s.width = std::clamp(width, kMinSceneWidth, kMaxSceneSide);
  s.height = std::clamp(height, kMinSceneHeight, kMaxSceneSide);
  s.background = kBackground;
  const TripSummary summary = Summarize(track);
  // At least 1, so speed levels and the speed profile never divide by zero.
  s.topSpeed = std::max(1.0f, summary.maxSpeed);

  const double W = s.width, H = s.height;
  const double body = H - kHeaderHeight - kPad;
  // For height 400: body 366, map 219, profiles starting at y 253 with 57 px each.
  const double mapH = std::floor(body * kMapShare);
  s.map = Box(kPad, kHeaderHeight, W - 2 * kPad, mapH, kMapFill, true, kFrame, true);
  const double profileTop = kHeaderHeight + mapH + kPad;
  const double profileH = std::floor((H - profileTop - kTimeRowHeight - kPad - kPad) / 2);
  const double plotX = kPad + kAxisWidth;
  const double plotW = W - plotX - kPad;
  s.altitudePlot = Box(plotX, profileTop, plotW, profileH, kBackground, true, kFrame, true);
  s.speedPlot = Box(plotX, profileTop + profileH + kPad, plotW, profileH, kBackground, true, kFrame, true);
  s.boxes.push_back(s.map);

  // Header: name, time span, count, length.
  std::string header = track.name;
  if (summary.timed) {
    // The end time repeats its date only when the trip crosses a UTC day.
    header += "  \xC2\xB7  " + ClockText(summary.firstMillis, true) + " \xE2\x80\x93 " +
              ClockText(summary.lastMillis, !SameUtcDay(summary.firstMillis, summary.lastMillis)) + " UTC";
  }
  header += "  \xC2\xB7  " + TrNumber(kTextRecordCount, static_cast<int>(track.points.size()));
  // One decimal below 10 km, whole kilometres from 10 km on.
  if (!track.points.empty()) header += "  \xC2\xB7  " + Format(summary.metres >= 10000 ? "%.0f km" : "%.1f km", summary.metres / 1000);
  AddText(s, kPad, 18, header, TextAlign::kLeft, 13, kInk, true);

  // DrawMap needs at least one point, so an empty track gets only a notice and empty profile
  // frames.
  if (track.points.empty()) {
    AddText(s, s.map.x + s.map.width / 2, s.map.y + s.map.height / 2, Tr(kTextNoTrack), TextAlign::kCentre, 14,
            kMuted);
    DrawProfileFrame(s, s.altitudePlot, kTextAltitudeAxis, 0, 0);
    DrawProfileFrame(s, s.speedPlot, kTextSpeedAxis, 0, 0);
    return s;
  }
  DrawMap(s, track, summary);

  float lowAlt = std::numeric_limits<float>::infinity(), highAlt = -lowAlt;
  for (const TripPoint& p : track.points)
    if (std::isfinite(p.altitude)) lowAlt = std::min(lowAlt, p.altitude), highAlt = std::max(highAlt, p.altitude);
  // Without any finite altitude low stays above high, and the range falls back to 0.
  if (!(lowAlt <= highAlt)) lowAlt = highAlt = 0;
  double low = std::floor(lowAlt), high = std::ceil(highAlt);
  // A range under 10 m is widened to 10 about its middle: 100..103 becomes 96..106.
  if (high - low < 10) {
    const double middle = (low + high) / 2;
    low = std::floor(middle - 5), high = low + 10;
  }
  TimeAxis axis;
  axis.timed = summary.timed;
  axis.first = summary.firstMillis;
  axis.last = summary.lastMillis;
  axis.count = track.points.size();
  const long long step = MedianStep(track.points);
  // A pause longer than ten median steps and than one minute breaks the profile lines: a 1 s step
  // gives 60 s. Without any step the lines never break.
  const long long gap = step > 0 ? std::max<long long>(10 * step, 60000) : 0;

  DrawProfileFrame(s, s.altitudePlot, kTextAltitudeAxis, low, high);
  DrawProfile(s, track, axis, gap, s.altitudePlot, low, high, kAltitudeColour,
              [](const TripPoint& p) { return p.altitude; });
  DrawProfileFrame(s, s.speedPlot, kTextSpeedAxis, 0, s.topSpeed);
  DrawProfile(s, track, axis, gap, s.speedPlot, 0, s.topSpeed, kSpeedColour,
              [](const TripPoint& p) { return p.speed; });

  if (axis.timed) {
    // Dates appear in the time labels only when the trip spans more than one UTC day.
    const bool oneDay = SameUtcDay(axis.first, axis.last);
    const double ty = s.speedPlot.y + s.speedPlot.height + 13;
    AddText(s, s.speedPlot.x, ty, ClockText(axis.first, !oneDay), TextAlign::kLeft, 10, kInk);
    AddText(s, s.speedPlot.x + s.speedPlot.width, ty, ClockText(axis.last, !oneDay) + " UTC", TextAlign::kRight,
            10, kInk);
    AddText(s, s.speedPlot.x + s.speedPlot.width / 2, ty, ClockText((axis.first + axis.last) / 2, !oneDay),
            TextAlign::kCentre, 10, kInk);
  }
  return s;
}

}  // namespace datalog
