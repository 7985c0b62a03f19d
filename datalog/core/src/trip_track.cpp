/*
 * Reads a datalog file into a track of the points that pass the processing filter, and sums a
 * track up as distance, top speed, speeding events and time span. LoadTrip resets and names the
 * track before any check, then reads the header and then each record in turn. Summarize walks the
 * points in their stored order.
 */
#include <datalog/trip_track.h>

#include <datalog/datalog_reader.h>
#include <datalog/datalog_texts.h>
#include <datalog/record_filter.h>
#include <datalog/record_time.h>

#include <algorithm>
#include <cmath>

namespace datalog {
namespace {

constexpr double kEarthRadius = 6371008.8;  // mean radius, metres
constexpr double kRadians = M_PI / 180.0;

// Drops everything up to the last '/' and then the last extension, but a leading dot is kept:
// "logs/trip.v2.log" gives "trip.v2", while ".log" stays ".log".
std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

TripLoad LoadTrip(const std::string& path, const ProcessingSettings& filter, int biasMinutes,
                  const std::function<bool()>& stop, TripTrack* track, const char** message) {
  const char* dummy = nullptr;
  // Binds text to the caller's pointer or to a local, so each failure path can write it without a
  // null check.
  const char*& text = message ? *message : dummy;
  *track = TripTrack{};
  track->name = BaseName(path);
  if (!IsKnownDataType(filter.dataType)) {
    text = kTextFilterIncorrect;
    return TripLoad::kFailed;
  }
  DatalogReader reader;
  if (!reader.Open(path)) {
    text = kTextFailedToOpenSource;
    return TripLoad::kFailed;
  }
  const int announced = reader.ReadHeader(&text);
  if (announced < 0) return TripLoad::kFailed;
  // The announced count only sizes the reservation, capped at 1 << 20 points; push_back still
  // grows past it.
  track->points.reserve(static_cast<size_t>(std::min(announced, 1 << 20)));
  DatalogRecord r;
  while (reader.ReadRecord(&r)) {
    // Stopping returns kStopped and leaves the points read so far in the track.
    if (stop && stop()) return TripLoad::kStopped;
    ++track->recordsRead;
    if (!PassesFilter(r, filter, biasMinutes)) continue;
    TripPoint p;
    p.latitude = r.latitude;
    p.longitude = r.longitude;
    p.altitude = r.altitude;
    p.speed = r.speed;
    p.timed = RecordUtcMillis(r, &p.utcMillis);
    p.speeding = (r.eventType & kEventSpeeding) != 0;
    track->points.push_back(p);
  }
  return TripLoad::kLoaded;
}

// Haversine distance on a sphere; min keeps the argument of asin at or below 1 when rounding
// pushes it over. One degree of latitude gives 6371008.8 × π/180 ≈ 111195 m.
double DistanceMetres(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * kRadians;
  const double dLon = (lon2 - lon1) * kRadians;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

// Distance covers every point, timed or not, and speeds that are NaN or infinite are skipped. The
// first and last times are the smallest and largest times, not those of the first and last points.
// An empty track gives a default TripSummary.
TripSummary Summarize(const TripTrack& track) {
  TripSummary s;
  const TripPoint* previous = nullptr;
  for (const TripPoint& p : track.points) {
    if (previous) s.metres += DistanceMetres(previous->latitude, previous->longitude, p.latitude, p.longitude);
    previous = &p;
    if (std::isfinite(p.speed)) s.maxSpeed = std::max(s.maxSpeed, p.speed);
    if (p.speeding) ++s.speedingEvents;
    if (!p.timed) continue;
    if (!s.timed || p.utcMillis < s.firstMillis) s.firstMillis = p.utcMillis;
    if (!s.timed || p.utcMillis > s.lastMillis) s.lastMillis = p.utcMillis;
    s.timed = true;
  }
  return s;
}

}  // namespace datalog
