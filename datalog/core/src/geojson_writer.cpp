// GeoJSON (RFC 7946): a FeatureCollection holding the track as a LineString
// feature of [lon, lat, alt] positions, with its name, first and last time
// and record count as properties, then a Point feature for each record that
// the speeding trigger logged. A track split at a gap has one feature per
// part. A part of a single record is a Point, since a LineString needs two
// positions.
#include <datalog/track_writer.h>

#include "fixed_text.h"
#include "writer_text.h"

#include <cmath>
#include <vector>

namespace datalog {
namespace {

using text::AppendShortest;

void AppendPosition(std::string& s, const DatalogRecord& r) {
  s += '[';
  AppendShortest(s, r.longitude);
  s += ',';
  AppendShortest(s, r.latitude);
  if (std::isfinite(r.altitude)) {
    s += ',';
    AppendShortest(s, r.altitude);
  }
  s += ']';
}

// "value" as a JSON string, or null.
void AppendTimeValue(std::string& s, bool valid, const std::string& time) {
  if (!valid) {
    s += "null";
    return;
  }
  s += '"';
  s += time;
  s += '"';
}

class GeoJsonWriter : public ITrackWriter {
 public:
  GeoJsonWriter(OutputFile& file, std::string name) : file_(file), name_(std::move(name)) {}

  bool Begin() override {
    file_.Buffer() += "{\"type\":\"FeatureCollection\",\"features\":[";
    return file_.Commit();
  }

  bool Write(const DatalogRecord& r) override {
    if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude)) return true;
    std::string& s = file_.Buffer();
    if (count_ == 0) {
      first_ = r;
    } else {
      if (count_ == 1) {
        // The part has two positions now: it is a line.
        StartFeature(s);
        s += "{\"type\":\"LineString\",\"coordinates\":[\n";
        AppendPosition(s, first_);
      }
      s += ",\n";
      AppendPosition(s, r);
    }
    last_ = r;
    ++count_;
    if (r.eventType & kEventSpeeding) speeding_.push_back(r);
    return file_.Commit();
  }

  bool NewSegment() override {
    ClosePart(file_.Buffer());
    return file_.Commit();
  }

  bool Finish() override {
    std::string& s = file_.Buffer();
    ClosePart(s);
    for (const DatalogRecord& r : speeding_) {
      StartFeature(s);
      s += "{\"type\":\"Point\",\"coordinates\":";
      AppendPosition(s, r);
      s += "},\"properties\":{\"event\":\"speeding\",\"time\":";
      AppendTimeValue(s, IsoTime(r, &time_), time_);
      s += ",\"speed_kmh\":";
      AppendNumber(s, r.speed);
      s += ",\"course\":";
      AppendNumber(s, r.direction);
      s += "}}";
    }
    s += "\n]}\n";
    return file_.Commit();
  }

 private:
  // Opens a feature up to its geometry's value.
  void StartFeature(std::string& s) {
    s += features_++ ? ",\n" : "\n";
    s += "{\"type\":\"Feature\",\"geometry\":";
  }

  static void AppendNumber(std::string& s, float value) {
    if (std::isfinite(value)) AppendShortest(s, value);
    else s += "null";
  }

  // Ends the open part: its geometry, then the properties that only its
  // end knows.
  void ClosePart(std::string& s) {
    if (count_ == 0) return;
    if (count_ == 1) {
      StartFeature(s);
      s += "{\"type\":\"Point\",\"coordinates\":";
      AppendPosition(s, first_);
      s += '}';
    } else {
      s += "\n]}";
    }
    s += ",\"properties\":{\"name\":\"";
    text::AppendJsonText(s, name_);
    s += "\",\"start\":";
    AppendTimeValue(s, IsoTime(first_, &time_), time_);
    s += ",\"end\":";
    AppendTimeValue(s, IsoTime(last_, &time_), time_);
    s += ",\"records\":";
    text::AppendInt(s, count_);
    s += "}}";
    count_ = 0;
  }

  OutputFile& file_;
  std::string name_;
  std::string time_;
  DatalogRecord first_;
  DatalogRecord last_;
  long long count_ = 0;  // records of the open part
  long long features_ = 0;
  std::vector<DatalogRecord> speeding_;
};

}  // namespace

std::unique_ptr<ITrackWriter> MakeGeoJsonWriter(OutputFile& file, const WriterOptions& options) {
  return std::make_unique<GeoJsonWriter>(file, options.name);
}

}  // namespace datalog
