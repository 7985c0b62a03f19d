// A datalog file as the picture of the trip needs it: the positions, times,
// altitudes and speeds of the records that pass the Processing filter, and
// the figures of the whole trip. Read on a worker thread by the Processing
// page and directly by the `plot` command.
#pragma once

#include <datalog/processing_settings.h>

#include <functional>
#include <string>
#include <vector>

namespace datalog {

struct TripPoint {
  double latitude = 0;
  double longitude = 0;
  float altitude = 0;  // metres; NaN when the record's value is not a number
  float speed = 0;     // km/h
  long long utcMillis = 0;  // since 1970, when `timed`
  bool timed = false;
  bool speeding = false;  // logged by the speeding trigger
};

struct TripTrack {
  std::string name;  // the file's base name
  std::vector<TripPoint> points;
  int recordsRead = 0;  // before the filter
};

// The figures the picture states.
struct TripSummary {
  double metres = 0;  // along the track, on a sphere of the earth's mean radius
  bool timed = false;  // first and last are the earliest and latest times
  long long firstMillis = 0;
  long long lastMillis = 0;
  float maxSpeed = 0;
  int speedingEvents = 0;
};

enum class TripLoad {
  kLoaded = 0,   // `track` holds the records that passed (maybe none)
  kFailed = 1,   // *message says why
  kStopped = 2,  // stop() answered true: `track` is incomplete
};

// Reads every whole record of the file. stop, when given, is asked between
// records, so that a newer request ends a read that is no longer wanted.
TripLoad LoadTrip(const std::string& path, const ProcessingSettings& filter, int biasMinutes,
                  const std::function<bool()>& stop, TripTrack* track, const char** message);

TripSummary Summarize(const TripTrack& track);

// Great-circle distance in metres.
double DistanceMetres(double lat1, double lon1, double lat2, double lon2);

}  // namespace datalog
