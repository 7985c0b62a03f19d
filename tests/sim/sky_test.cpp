// The simulated sky and track over a whole day, without waiting for it.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "sky.h"

namespace {

// Samples the whole day every 300 s, 288 times in all. At each sample, 8 to 12 satellites must be
// in view, at least 4 must be used, and a satellite counts as used exactly when it is at or above
// the 5° mask with cn0 of at least 28.
TEST(SimSky, SatellitesRiseAndSetAndEightToTwelveStayInView) {
  sim::ReceiverOptions o;
  sim::Sky sky(o);
  std::set<int> prnsSeen;
  std::set<int> previous;
  int changes = 0;
  for (double t = 0; t < 86400; t += 300) {
    const auto sats = sky.SatellitesAt(t, 5.0);
    ASSERT_GE(sats.size(), 8u) << t;
    ASSERT_LE(sats.size(), 12u) << t;
    std::set<int> now;
    int used = 0;
    for (const auto& s : sats) {
      EXPECT_GE(s.elevationDeg, 0.0);
      EXPECT_LE(s.elevationDeg, 90.0);
      EXPECT_GE(s.azimuthDeg, 0.0);
      EXPECT_LT(s.azimuthDeg, 360.0);
      EXPECT_TRUE(s.prn >= 1 && s.prn <= 32);
      EXPECT_EQ(s.used, s.elevationDeg >= 5.0 && s.cn0 >= 28);
      now.insert(s.prn);
      used += s.used;
    }
    EXPECT_GE(used, 4) << t;
    // Counts the samples whose set of PRNs differs from the one before; more than 20 changes show
    // satellites rising and setting.
    if (!previous.empty() && now != previous) ++changes;
    previous = now;
    prnsSeen.insert(now.begin(), now.end());
    const sim::Dops d = sim::ComputeDops(sats);
    // PDOP adds the vertical part to the horizontal one, so it can never be smaller than HDOP.
    EXPECT_GE(d.pdop, d.hdop);
    EXPECT_GE(d.hdop, 0.5);
    EXPECT_LT(d.pdop, 10.0);
  }
  EXPECT_GT(prnsSeen.size(), 16u);
  EXPECT_GT(changes, 20);

  // Higher satellites are heard louder, on average.
  const auto sats = sky.SatellitesAt(1000, 5.0);
  EXPECT_GT(sats.front().elevationDeg, sats.back().elevationDeg);
  EXPECT_GT(sats.front().cn0, sats.back().cn0);
}

TEST(SimSky, TrackLoopsAroundTheStartAtTheGivenSpeed) {
  sim::ReceiverOptions o;
  // 36 km/h is 10 m/s, the 10 m per second checked below. The 200 m radius keeps the track within
  // 400 m, which is about 0.0036° of latitude at 111 200 m per degree.
  o.speedKmh = 36.0;
  o.trackRadiusMetres = 200.0;
  sim::Sky sky(o);
  const sim::Position start = sky.PositionAt(0);
  EXPECT_NEAR(start.latitudeDeg, o.startLatitude, 1e-9);
  EXPECT_NEAR(start.longitudeDeg, o.startLongitude, 1e-9);
  for (double t = 0; t < 600; t += 7) {
    const sim::Position p = sky.PositionAt(t);
    EXPECT_NEAR(p.speedKmh, 36.0, 1e-6);
    EXPECT_LT(std::fabs(p.latitudeDeg - o.startLatitude), 0.004);  // within the loop's 400 m
    EXPECT_LT(std::fabs(p.longitudeDeg - o.startLongitude), 0.006);
    // One second of travel covers 10 m in the course's direction.
    const sim::Position q = sky.PositionAt(t + 1);
    const double north = (q.latitudeDeg - p.latitudeDeg) * 111200.0;
    const double east = (q.longitudeDeg - p.longitudeDeg) * 111200.0 * std::cos(p.latitudeDeg * M_PI / 180);
    EXPECT_NEAR(std::hypot(north, east), 10.0, 0.3);
    double bearing = std::atan2(east, north) * 180 / M_PI;
    if (bearing < 0) bearing += 360;
    // remainder folds the difference into -180..180, so a bearing of 359 against a course of 1
    // counts as -2 rather than 358.
    EXPECT_NEAR(std::remainder(bearing - p.courseDeg, 360.0), 0.0, 3.0);
  }
  // At zero speed the position stays at the start, even 5000 s later.
  o.speedKmh = 0;
  const sim::Position still = sim::Sky(o).PositionAt(5000);
  EXPECT_EQ(still.speedKmh, 0.0);
  EXPECT_NEAR(still.latitudeDeg, o.startLatitude, 1e-9);
}

}  // namespace
