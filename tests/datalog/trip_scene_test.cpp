// The picture's rules without a display: projection, scale bar, colours,
// marks, the profiles, and the bounds that keep a large log cheap to draw.
#include <datalog/trip_scene.h>
#include <datalog/trip_track.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <cmath>

using namespace datalog;
using namespace datalog_test;

namespace {

TripPoint Point(double lat, double lon, float speed = 30, long long seconds = 0, bool speeding = false) {
  TripPoint p;
  p.latitude = lat;
  p.longitude = lon;
  p.altitude = 100;
  p.speed = speed;
  p.utcMillis = 1699920000000LL + seconds * 1000;  // 2023-11-14 00:00 UTC
  p.timed = true;
  p.speeding = speeding;
  return p;
}

bool Inside(const SceneBox& box, ScenePoint p) {
  return p.x >= box.x && p.x <= box.x + box.width && p.y >= box.y && p.y <= box.y + box.height;
}

const SceneMark* Find(const TripScene& s, MarkKind kind) {
  for (const SceneMark& m : s.marks)
    if (m.kind == kind) return &m;
  return nullptr;
}

size_t LinePoints(const TripScene& s) {
  size_t n = 0;
  for (const SceneLine& l : s.lines) n += l.points.size();
  return n;
}

bool HasText(const TripScene& s, const std::string& part) {
  for (const SceneText& t : s.texts)
    if (t.text.find(part) != std::string::npos) return true;
  return false;
}

TEST(TripScene, NorthIsUpEastIsRightAndBothAxesShareTheScale) {
  TripTrack track;
  // 1 km north and 1 km east of a point at 60 N: a degree of longitude is
  // half as long there.
  const double dLat = 1000 / 111195.08, dLon = 2 * dLat;
  track.points = {Point(60, 10), Point(60 + dLat, 10), Point(60 + dLat, 10 + dLon)};
  const TripScene s = BuildTripScene(track, 800, 600);
  const ScenePoint a = s.projection.Project(60, 10);
  const ScenePoint north = s.projection.Project(60 + dLat, 10);
  const ScenePoint east = s.projection.Project(60, 10 + dLon);
  EXPECT_LT(north.y, a.y);
  EXPECT_NEAR(north.x, a.x, 1e-9);
  EXPECT_GT(east.x, a.x);
  EXPECT_NEAR(east.y, a.y, 1e-9);
  // Equirectangular around the centre's latitude (60 + dLat/2): east and
  // north metres within a few per mille of each other.
  EXPECT_NEAR((east.x - a.x) / (a.y - north.y), 1.0, 0.01);
  for (const SceneMark& m : s.marks) EXPECT_TRUE(Inside(s.map, m.at));
  EXPECT_NEAR(Find(s, MarkKind::kStart)->at.x, a.x, 1e-9);
  const ScenePoint end = s.projection.Project(60 + dLat, 10 + dLon);
  EXPECT_NEAR(Find(s, MarkKind::kEnd)->at.y, end.y, 1e-9);
  // The track fills the map's shorter side, within its margins.
  EXPECT_GT(a.y - north.y, s.map.height * 0.8);
}

TEST(TripScene, ScaleBarIsAWholeLengthOfAboutAQuarterOfTheMap) {
  EXPECT_EQ(ScaleBarLength(0.2), 1);
  EXPECT_EQ(ScaleBarLength(1), 1);
  EXPECT_EQ(ScaleBarLength(1.99), 1);
  EXPECT_EQ(ScaleBarLength(2), 2);
  EXPECT_EQ(ScaleBarLength(499), 200);
  EXPECT_EQ(ScaleBarLength(500), 500);
  EXPECT_EQ(ScaleBarLength(9999), 5000);
  EXPECT_EQ(LengthText(500), "500 m");
  EXPECT_EQ(LengthText(2000), "2 km");
  TripTrack track;
  track.points = {Point(24.78, 121.00), Point(24.80, 121.05)};
  const TripScene s = BuildTripScene(track, 900, 700);
  const double bar = s.scaleBarMetres * s.projection.pixelsPerMetre;
  EXPECT_LE(bar, s.map.width / 4 + 1e-6);
  EXPECT_GT(bar, s.map.width / 4 / 5 - 1e-6);  // the next step down is at most 2.5x shorter
  EXPECT_TRUE(HasText(s, LengthText(s.scaleBarMetres)));
}

TEST(TripScene, ColoursRunFromBlueToRedWithTheSpeed) {
  EXPECT_EQ(SpeedColour(0), (Rgb{40, 70, 200}));
  EXPECT_EQ(SpeedColour(1), (Rgb{215, 40, 30}));
  EXPECT_EQ(SpeedColour(-1), SpeedColour(0));
  EXPECT_EQ(SpeedColour(NAN), SpeedColour(0));
  EXPECT_EQ(SpeedColour(7), SpeedColour(1));
  TripTrack track;
  for (int i = 0; i < 10; ++i) track.points.push_back(Point(0, i * 0.001, i < 5 ? 10.0f : 100.0f, i));
  const TripScene s = BuildTripScene(track, 600, 500);
  EXPECT_FLOAT_EQ(s.topSpeed, 100);
  // The slow half and the fast half of the track: two coloured runs that
  // meet at the point where the speed changed.
  const SceneLine& slow = s.lines[0];
  const SceneLine& fast = s.lines[1];
  EXPECT_EQ(fast.colour, SpeedColour(1));
  EXPECT_EQ(slow.colour, SpeedColour(std::round(10.0 / 100 * (kSpeedLevels - 1)) / (kSpeedLevels - 1)));
  EXPECT_DOUBLE_EQ(slow.points.back().x, fast.points.front().x);
  EXPECT_DOUBLE_EQ(fast.points.back().x, s.projection.Project(0, 0.009).x);
}

TEST(TripScene, ALargeLogIsDrawnWithAtMostAFewPointsPerPixel) {
  TripTrack track;
  for (int i = 0; i < 65536; ++i) {
    const double angle = i / 2000.0;
    track.points.push_back(Point(24.78 + 0.02 * std::sin(angle), 121 + 0.02 * std::cos(angle),
                                 40 + 30 * std::sin(i / 300.0f), i, i % 5 == 0));
  }
  const TripScene s = BuildTripScene(track, 960, 720);
  // The circle is 2 pi r ~ 2500 px around, gone round 5 times.
  EXPECT_LT(LinePoints(s), 40000u);
  size_t speedingMarks = 0;
  for (const SceneMark& m : s.marks) speedingMarks += m.kind == MarkKind::kSpeeding;
  EXPECT_GT(speedingMarks, 50u);
  EXPECT_LT(speedingMarks, 3000u);
  for (const SceneLine& l : s.lines)
    for (const ScenePoint& p : l.points) ASSERT_TRUE(p.x >= 0 && p.x <= 960 && p.y >= 0 && p.y <= 720);
}

TEST(TripScene, ProfilesFollowTimeAndBreakAtAGap) {
  TripTrack track;
  // An hour at one record a second, then nothing for an hour, then an hour.
  for (int i = 0; i < 3600; ++i) track.points.push_back(Point(0, i * 1e-4, 20, i));
  for (int i = 0; i < 3600; ++i) track.points.push_back(Point(0, 0.36 + i * 1e-4, 80, 7200 + i));
  const TripScene s = BuildTripScene(track, 800, 600);
  std::vector<const SceneLine*> speedLines;
  for (const SceneLine& l : s.lines)
    if (Inside(s.speedPlot, l.points.front()) && Inside(s.speedPlot, l.points.back())) speedLines.push_back(&l);
  ASSERT_EQ(speedLines.size(), 2u);
  // The first part ends a third of the way across, the second starts at two thirds.
  const double third = s.speedPlot.width / 3;
  EXPECT_NEAR(speedLines[0]->points.back().x - s.speedPlot.x, third, 2);
  EXPECT_NEAR(speedLines[1]->points.front().x - s.speedPlot.x, 2 * third, 2);
  // 80 km/h is the top of the axis, 20 km/h a quarter of it.
  EXPECT_NEAR(speedLines[1]->points.front().y, s.speedPlot.y, 1e-9);
  EXPECT_NEAR(speedLines[0]->points.front().y, s.speedPlot.y + s.speedPlot.height * 0.75, 1e-9);
  EXPECT_TRUE(HasText(s, "2023-11-14 00:00 \xE2\x80\x93 02:59 UTC"));
}

TEST(TripScene, EmptySingleAndAntimeridianTracksStillMakeAPicture) {
  TripTrack empty;
  empty.name = "none";
  TripScene s = BuildTripScene(empty, 10, 10);
  EXPECT_EQ(s.width, kMinSceneWidth);
  EXPECT_EQ(s.height, kMinSceneHeight);
  EXPECT_TRUE(s.marks.empty());
  EXPECT_TRUE(HasText(s, "No records to draw"));

  TripTrack one;
  one.points = {Point(-33.86882, 151.209296)};
  s = BuildTripScene(one, 400, 300);
  ASSERT_NE(Find(s, MarkKind::kStart), nullptr);
  EXPECT_NEAR(Find(s, MarkKind::kStart)->at.x, s.map.x + s.map.width / 2, 1e-9);
  EXPECT_GT(s.scaleBarMetres, 0);

  // Across 180 degrees: drawn as one short track, not across the world.
  TripTrack dateline;
  dateline.points = {Point(-17, 179.999), Point(-17, -179.999)};
  s = BuildTripScene(dateline, 400, 300);
  EXPECT_LT(s.scaleBarMetres, 1000);
  EXPECT_GT(Find(s, MarkKind::kEnd)->at.x, Find(s, MarkKind::kStart)->at.x);
}

TEST(TripTrackLoad, TheFilterAndTheSummary) {
  TempRoot root;
  const std::string path = (root.path() / "trip.txt").string();
  std::vector<DatalogRecord> records;
  for (int i = 0; i < 20; ++i) {
    records.push_back(SampleRecord(i * 60));
    records.back().longitude = 121.5;  // due north, 60 x 0.000123 degrees a step
  }
  WriteFile(path, FileText(records));
  TripTrack track;
  ProcessingSettings speeding;
  speeding.dataType = kDataSpeeding;
  ASSERT_EQ(LoadTrip(path, speeding, 0, {}, &track, nullptr), TripLoad::kLoaded);
  EXPECT_EQ(track.name, "trip");
  EXPECT_EQ(track.recordsRead, 20);
  size_t expected = 0;
  for (const auto& r : records) expected += (r.eventType & kEventSpeeding) != 0;
  EXPECT_EQ(track.points.size(), expected);
  for (const TripPoint& p : track.points) EXPECT_TRUE(p.speeding && p.timed);

  ASSERT_EQ(LoadTrip(path, {}, 0, {}, &track, nullptr), TripLoad::kLoaded);
  const TripSummary summary = Summarize(track);
  EXPECT_TRUE(summary.timed);
  EXPECT_EQ(summary.lastMillis - summary.firstMillis, 19 * 60 * 1000);
  EXPECT_NEAR(summary.metres, 19 * 60 * 0.000123 * M_PI / 180 * 6371008.8, 0.5);
  EXPECT_NEAR(DistanceMetres(0, 0, 0, 1), 111195.08, 0.1);

  int asked = 0;
  EXPECT_EQ(LoadTrip(path, {}, 0, [&asked] { return ++asked > 5; }, &track, nullptr), TripLoad::kStopped);
  const char* message = nullptr;
  EXPECT_EQ(LoadTrip((root.path() / "none.txt").string(), {}, 0, {}, &track, &message), TripLoad::kFailed);
  EXPECT_STREQ(message, "Failed to open the source file");
}

}  // namespace
