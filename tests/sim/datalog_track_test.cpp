// The generated trip: what a download has to cope with must be in it, and a
// seed must always name the same trip.
#include <cmath>
#include <ctime>
#include <set>

#include <gtest/gtest.h>

#include "sim/datalog.h"

namespace {

// The record year counts from 2000 and tm_year counts from 1900, so year 26 gives tm_year 126.
// timegm reads the fields as UTC, so the local time zone cannot shift the steps.
std::time_t Utc(const sim::LogRecord& r) {
  std::tm t{};
  t.tm_year = r.year + 100;
  t.tm_mon = r.month - 1;
  t.tm_mday = r.day;
  t.tm_hour = r.hour;
  t.tm_min = r.minute;
  t.tm_sec = static_cast<int>(r.second);
  return timegm(&t);
}

// Flat-earth estimate using 111320 m per degree, with east scaled by the cosine of latitude. It is
// close enough for steps of a few seconds.
double Metres(const sim::LogRecord& a, const sim::LogRecord& b) {
  const double north = (b.latitude - a.latitude) * 111320.0;
  const double east = (b.longitude - a.longitude) * 111320.0 * std::cos(a.latitude * 3.14159265358979 / 180);
  return std::hypot(north, east);
}

sim::TrackOptions Track(uint32_t records, uint32_t seed) {
  sim::TrackOptions o;
  o.records = records;
  o.seed = seed;
  return o;
}

// The same seed must reproduce the trip exactly, and any other seed must change it.
TEST(SimTrack, SameSeedSameTripOtherSeedOtherTrip) {
  const auto a = sim::GenerateTrack(Track(500, 4));
  EXPECT_EQ(a, sim::GenerateTrack(Track(500, 4)));
  EXPECT_NE(a, sim::GenerateTrack(Track(500, 5)));
  // A shorter log is the start of the longer one.
  const auto shorter = sim::GenerateTrack(Track(100, 4));
  // A shorter log is a prefix of the longer one, so growing a log continues the same trip.
  EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), a.begin()));
  // A request of 70000 records is capped at kLogCapacity.
  EXPECT_EQ(sim::GenerateTrack(Track(70000, 4)).size(), sim::kLogCapacity);
  EXPECT_TRUE(sim::GenerateTrack(Track(0, 4)).empty());
}

TEST(SimTrack, TimeGoesForwardAndMovesMatchTheSpeed) {
  for (uint32_t seed : {1u, 2u, 99u}) {
    const auto log = sim::GenerateTrack(Track(6000, seed));
    int oneSecondSteps = 0;
    bool crossedMidnight = false;
    std::time_t placeSince = Utc(log[0]);  // when the position last changed
    for (size_t i = 1; i < log.size(); ++i) {
      const long dt = static_cast<long>(Utc(log[i]) - Utc(log[i - 1]));
      // Each step must be 1 to 4 seconds long, so time never stands still or goes back.
      ASSERT_GE(dt, 1) << "seed " << seed << " record " << i;
      ASSERT_LE(dt, 4) << "seed " << seed << " record " << i;
      oneSecondSteps += dt == 1;
      crossedMidnight |= log[i].day != log[i - 1].day;
      const auto& r = log[i];
      ASSERT_TRUE(r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 && r.hour < 24 && r.minute < 60);
      ASSERT_TRUE(r.second >= 0 && r.second < 60);
      ASSERT_TRUE(r.satellites >= 4 && r.satellites <= 12);
      ASSERT_TRUE(r.hdop > 0 && r.pdop >= r.hdop);
      ASSERT_TRUE(r.direction >= 0 && r.direction < 360);
      ASSERT_TRUE(r.speedKmh >= 0 && r.speedKmh < 200);
      // A jump never exceeds what 130 km/h covers since the position last
      // changed (a held position catches up the seconds it stood still).
      const double metres = Metres(log[i - 1], r);
      // 36.2 m/s is just over 130 km/h, and the 1 m allows for rounding. placeSince only moves
      // when the position changes. So after a 3 s hold, a jump may be up to 36.2 × 3 + 1 = 109.6
      // m.
      ASSERT_LT(metres, 36.2 * static_cast<double>(Utc(r) - placeSince) + 1) << "seed " << seed << " record " << i;
      if (metres > 0) placeSince = Utc(r);
    }
    // Gaps must stay rare. With 6000 records this needs more than 5400 of the 5999 steps to be one
    // second long.
    EXPECT_GT(oneSecondSteps, static_cast<int>(log.size() * 9 / 10));
    EXPECT_TRUE(crossedMidnight) << seed;
  }
}

TEST(SimTrack, HasEveryEventTypeAndHeldPositionsToSmooth) {
  for (uint32_t seed : {1u, 8u, 1234u}) {
    const auto log = sim::GenerateTrack(Track(600, seed));
    std::set<int> events;
    int heldThenNextSecond = 0, heldThenGap = 0, standing = 0;
    for (size_t i = 0; i < log.size(); ++i) {
      events.insert(log[i].eventType);
      if (i == 0) continue;
      // Exact equality is intended, because a held position repeats the same values.
      const bool samePlace = log[i].latitude == log[i - 1].latitude && log[i].longitude == log[i - 1].longitude;
      if (samePlace && log[i].speedKmh <= 2.5) ++standing;
      // A run begins: same place, still moving. Find its end, as a download would.
      const bool runStart = samePlace && log[i].speedKmh > 2.5 &&
                            !(i >= 2 && log[i - 1].latitude == log[i - 2].latitude &&
                              log[i - 1].longitude == log[i - 2].longitude);
      // Only the first repeated record of a run counts, because its previous record differed from
      // the one before that.
      if (!runStart) continue;
      size_t e = i;
      while (e + 1 < log.size() && log[e + 1].latitude == log[i].latitude && log[e + 1].longitude == log[i].longitude) ++e;
      // A run that reaches the end of the log has no following record whose gap could be measured.
      if (e + 1 >= log.size()) continue;
      const long gap = static_cast<long>(Utc(log[e + 1]) - Utc(log[e]));
      (gap == 1 ? heldThenNextSecond : heldThenGap) += 1;
    }
    // All seven event types must appear within 600 records for each seed.
    EXPECT_EQ(events, (std::set<int>{1, 2, 3, 4, 5, 6, 7})) << "seed " << seed;
    EXPECT_GE(heldThenNextSecond, 2) << "seed " << seed;
    EXPECT_GE(heldThenGap, 1) << "seed " << seed;
    EXPECT_GE(standing, 1) << "seed " << seed;
  }
}

}  // namespace
