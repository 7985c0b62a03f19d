// A logged trip, generated second by second. Legs of driving, cycling,
// walking and standing follow one another; the receiver logs by time, by
// distance and when speeding, and now and then holds its position while still
// reporting a speed (what the download later smooths out).
#include <algorithm>
#include <cmath>
#include <ctime>

#include "sim/datalog.h"
#include "sim_random.h"

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 111320.0;
constexpr double kDistanceEventMetres = 100.0;
constexpr double kSpeedLimitKmh = 80.0;

enum class Leg { Drive, Cycle, Walk, Stand };

struct LegPlan {
  Leg kind;
  double targetKmh;
  int seconds;
  double turnDegPerSecond;
};

LegPlan NextLeg(Random& rng, int legNumber) {
  // The first legs are fixed so that even a short log has every event type.
  static const LegPlan kOpening[] = {
      {Leg::Walk, 5.0, 40, 2.0},
      {Leg::Stand, 0.0, 20, 0.0},
      {Leg::Drive, 95.0, 90, 0.5},
      {Leg::Cycle, 18.0, 60, -1.5},
  };
  if (legNumber < 4) return kOpening[legNumber];
  const double pick = rng.Uniform(0, 1);
  LegPlan p{};
  if (pick < 0.35) p = {Leg::Drive, rng.Uniform(40, 110), static_cast<int>(rng.Uniform(60, 400)), 0};
  else if (pick < 0.6) p = {Leg::Cycle, rng.Uniform(12, 28), static_cast<int>(rng.Uniform(60, 300)), 0};
  else if (pick < 0.85) p = {Leg::Walk, rng.Uniform(3, 6), static_cast<int>(rng.Uniform(30, 200)), 0};
  else p = {Leg::Stand, 0, static_cast<int>(rng.Uniform(10, 90)), 0};
  p.turnDegPerSecond = rng.Uniform(-3, 3);
  return p;
}

struct State {
  std::time_t utc;
  double lat, lon, alt;
  double headingDeg;
  double speedKmh = 0;
  double sinceDistanceEvent = 0;
};

std::time_t StartTime(uint32_t seed) {
  // Late evening of a day in 2026: logs of 6000 records or more run past midnight.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 1 + static_cast<int>(seed % 300);
  t.tm_hour = 22;
  t.tm_min = 30 + static_cast<int>(seed % 30);
  t.tm_sec = static_cast<int>((seed / 60) % 60);
  return timegm(&t);
}

LogRecord Snapshot(const State& s, double lat, double lon, Random& rng) {
  std::tm t{};
  gmtime_r(&s.utc, &t);
  LogRecord r;
  r.year = static_cast<uint8_t>(t.tm_year + 1900 - 2000);
  r.month = static_cast<uint8_t>(t.tm_mon + 1);
  r.day = static_cast<uint8_t>(t.tm_mday);
  r.hour = static_cast<uint8_t>(t.tm_hour);
  r.minute = static_cast<uint8_t>(t.tm_min);
  r.second = static_cast<float>(t.tm_sec);
  r.latitude = lat;
  r.longitude = lon;
  r.altitude = static_cast<float>(s.alt);
  r.hdop = static_cast<float>(std::round(rng.Uniform(0.7, 2.5) * 10) / 10);
  r.pdop = static_cast<float>(std::round((r.hdop + rng.Uniform(0.2, 1.2)) * 10) / 10);
  r.speedKmh = static_cast<float>(std::round(s.speedKmh * 100) / 100);
  r.direction = static_cast<float>(std::round(s.headingDeg * 100) / 100);
  r.satellites = static_cast<uint8_t>(rng.Uniform(5, 12.99));
  return r;
}

}  // namespace

std::vector<LogRecord> GenerateTrack(const TrackOptions& o) {
  const uint32_t count = std::min(o.records, kLogCapacity);
  std::vector<LogRecord> log;
  log.reserve(count);
  Random rng(o.seed);
  State s{StartTime(o.seed), o.startLatitude, o.startLongitude, o.startAltitude, rng.Uniform(0, 360)};

  int legNumber = 0;
  LegPlan leg = NextLeg(rng, legNumber++);
  int holdLeft = 0;                // records still to log at the held position
  double holdLat = 0, holdLon = 0;
  int gapAfterHold = 0;            // seconds skipped when a hold ends
  bool skipped = false;            // the time interval did not trigger this record

  while (log.size() < count) {
    // One second of travel.
    if (--leg.seconds <= 0) leg = NextLeg(rng, legNumber++);
    s.speedKmh += (leg.targetKmh - s.speedKmh) * 0.15 + rng.Uniform(-0.8, 0.8);
    if (leg.kind == Leg::Stand) s.speedKmh = std::min(std::abs(s.speedKmh), 1.5);
    s.speedKmh = std::max(0.0, s.speedKmh);
    s.headingDeg = std::fmod(s.headingDeg + leg.turnDegPerSecond + rng.Uniform(-1, 1) + 360.0, 360.0);
    const double metres = s.speedKmh / 3.6;
    const double north = metres * std::cos(s.headingDeg * kPi / 180);
    const double east = metres * std::sin(s.headingDeg * kPi / 180);
    s.lat += north / kMetresPerDegree;
    s.lon += east / (kMetresPerDegree * std::cos(s.lat * kPi / 180));
    s.alt = std::clamp(s.alt + rng.Uniform(-0.6, 0.6), -50.0, 4000.0);
    s.utc += 1;
    s.sinceDistanceEvent += metres;

    if (gapAfterHold > 0) {  // the receiver logged nothing for a moment
      --gapAfterHold;
      skipped = true;
      continue;
    }
    // Now and then a second passes without a record; the next one then comes
    // from distance or speeding alone.
    const double skipChance = s.speedKmh > kSpeedLimitKmh ? 0.1 : 0.04;
    if (!skipped && holdLeft == 0 && s.speedKmh > 10 && rng.Uniform(0, 1) < skipChance) {
      skipped = true;
      continue;
    }

    uint8_t events = skipped ? 0 : kEventTime;
    if (s.sinceDistanceEvent >= kDistanceEventMetres) {
      events |= kEventDistance;
      s.sinceDistanceEvent = 0;
    }
    if (s.speedKmh > kSpeedLimitKmh) events |= kEventSpeeding;
    if (events == 0) events = kEventDistance;  // logged for distance after all
    skipped = false;

    double lat = s.lat, lon = s.lon;
    if (holdLeft > 0) {
      lat = holdLat;
      lon = holdLon;
      if (--holdLeft == 0 && rng.Uniform(0, 1) < 0.4) gapAfterHold = 1 + static_cast<int>(rng.Uniform(0, 2));
    } else if (s.speedKmh > 4 && rng.Uniform(0, 1) < 0.03) {
      holdLeft = 1 + static_cast<int>(rng.Uniform(0, 5));  // records after this one at its position
      holdLat = lat;
      holdLon = lon;
      if (s.speedKmh < 2.6) s.speedKmh = 2.6;  // a hold always reports motion
    }
    if (leg.kind == Leg::Stand && !log.empty() && rng.Uniform(0, 1) < 0.5) {
      // Standing: the position often does not change at all (speed below 2.5 km/h).
      lat = log.back().latitude;
      lon = log.back().longitude;
    }
    LogRecord r = Snapshot(s, lat, lon, rng);
    r.eventType = events;
    log.push_back(r);
  }
  return log;
}

}  // namespace sim
