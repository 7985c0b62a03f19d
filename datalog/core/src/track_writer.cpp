// The NMEA, GPX 1.1 and KML 2.2 writers.
#include <datalog/track_writer.h>

#include <datalog/nmea_sentences.h>
#include <datalog/record_time.h>

#include "fixed_text.h"
#include "writer_text.h"

#include <cmath>
#include <string_view>

namespace datalog {
namespace {

using text::AppendFixed;
using text::AppendInt;
using text::AppendShortest;
using text::AppendXmlText;

// Writes each record as the NMEA sentences selected by sentences_; Begin and Finish write nothing
// and only report whether the file has failed.
class NmeaWriter : public ITrackWriter {
 public:
  NmeaWriter(OutputFile& file, unsigned sentences) : file_(file), sentences_(sentences) {}
  bool Begin() override { return !file_.Failed(); }
  bool Write(const DatalogRecord& record) override {
    // NMEA 0183 lines end in CR LF on every system.
    if (!AppendSentences(record, sentences_, "\r\n", &file_.Buffer())) return true;  // nothing to say
    return file_.Commit();
  }
  bool Finish() override { return !file_.Failed(); }

 private:
  OutputFile& file_;
  unsigned sentences_;
};

// One GPX track; NewSegment only arms a break, so the next point closes the current trkseg and
// opens another, and a break with no point since the last one is dropped.
class GpxWriter : public ITrackWriter {
 public:
  GpxWriter(OutputFile& file, std::string name) : file_(file), name_(std::move(name)) {}

  bool Begin() override {
    std::string& s = file_.Buffer();
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Orletta\" xmlns=\"http://www.topografix.com/GPX/1/1\""
         " xmlns:orletta=\"urn:orletta:gpx-extensions:1\">\n"
         " <trk>\n  <name>";
    AppendXmlText(s, name_);
    s += "</name>\n  <trkseg>\n";
    return file_.Commit();
  }

  bool Write(const DatalogRecord& r) override {
    // Points without finite coordinates are skipped and do not count toward a segment.
    if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude)) return true;
    std::string& s = file_.Buffer();
    if (breakPending_) s += "  </trkseg>\n  <trkseg>\n";
    breakPending_ = false;
    pointsInSegment_ = true;
    s += "   <trkpt lat=\"";
    AppendShortest(s, r.latitude);
    s += "\" lon=\"";
    AppendShortest(s, r.longitude);
    s += "\">";
    if (std::isfinite(r.altitude)) {
      s += "<ele>";
      AppendShortest(s, r.altitude);
      s += "</ele>";
    }
    if (IsoTime(r, &time_)) {
      s += "<time>";
      s += time_;
      s += "</time>";
    }
    s += "<sat>";
    AppendInt(s, r.satellites);
    s += "</sat>";
    // hdop and pdop must also be non-negative to appear; course and speed need only be finite.
    AppendElement(s, "hdop", r.hdop, true);
    AppendElement(s, "pdop", r.pdop, true);
    s += "<extensions>";
    AppendElement(s, "orletta:course", r.direction, false);
    // m/s, the unit GPX readers expect of a speed.
    AppendElement(s, "orletta:speed", static_cast<float>(r.speed / 3.6), false);
    s += "</extensions></trkpt>\n";
    return file_.Commit();
  }

  // A new <trkseg> before the next point; an empty one is never written.
  bool NewSegment() override {
    breakPending_ = pointsInSegment_;
    pointsInSegment_ = false;
    return true;
  }

  bool Finish() override {
    // Begin always opened a trkseg, so one is closed here even if it is empty.
    file_.Buffer() += "  </trkseg>\n </trk>\n</gpx>\n";
    return file_.Commit();
  }

 private:
  // Writes <tag>value</tag>, or nothing when value is not finite or, with nonNegative, below zero.
  static void AppendElement(std::string& s, const char* tag, float value, bool nonNegative) {
    if (!std::isfinite(value) || (nonNegative && value < 0)) return;
    s += '<';
    s += tag;
    s += '>';
    AppendShortest(s, value);
    s += "</";
    s += tag;
    s += '>';
  }

  OutputFile& file_;
  std::string name_;
  std::string time_;
  bool pointsInSegment_ = false;
  // pointsInSegment_ says a point went into the current trkseg; breakPending_ says the next point
  // must open a new one.
  bool breakPending_ = false;
};

// Each run of points between segment breaks becomes a LineString placemark, opened by its first
// point; Finish adds Start and End placemarks from the first and last points of the whole track.
class KmlWriter : public ITrackWriter {
 public:
  KmlWriter(OutputFile& file, std::string name) : file_(file), name_(std::move(name)) {}

  bool Begin() override {
    std::string& s = file_.Buffer();
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>";
    AppendXmlText(s, name_);
    s += "</name>\n";
    return file_.Commit();
  }

  bool Write(const DatalogRecord& r) override {
    if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude)) return true;
    std::string& s = file_.Buffer();
    // first_ is set once, from the first usable point written.
    if (!count_) first_ = r;
    if (!lineOpen_) {
      s += "<Placemark>\n<name>";
      AppendXmlText(s, name_);
      s += "</name>\n<LineString>\n<tessellate>1</tessellate>\n<coordinates>\n";
      lineOpen_ = true;
    }
    last_ = r;
    ++count_;
    AppendCoordinates(s, r);
    s += '\n';
    return file_.Commit();
  }

  // Each part of the track is a line of its own; the start and end marks
  // stay those of the whole track.
  bool NewSegment() override {
    CloseLine(file_.Buffer());
    return file_.Commit();
  }

  bool Finish() override {
    std::string& s = file_.Buffer();
    CloseLine(s);
    // A track with no usable point gets no Start or End placemark.
    if (count_) {
      AppendPoint(s, "Start", first_);
      AppendPoint(s, "End", last_);
    }
    s += "</Document>\n</kml>\n";
    return file_.Commit();
  }

 private:
  // "lon,lat[,alt]" as KML orders them.
  static void AppendCoordinates(std::string& s, const DatalogRecord& r) {
    AppendShortest(s, r.longitude);
    s += ',';
    AppendShortest(s, r.latitude);
    if (std::isfinite(r.altitude)) {
      s += ',';
      AppendShortest(s, r.altitude);
    }
  }

  void CloseLine(std::string& s) {
    // Does nothing when no line is open, so NewSegment before any point, or twice in a row, adds
    // no tags.
    if (lineOpen_) s += "</coordinates>\n</LineString>\n</Placemark>\n";
    lineOpen_ = false;
  }

  void AppendPoint(std::string& s, const char* label, const DatalogRecord& r) {
    s += "<Placemark>\n<name>";
    s += label;
    s += "</name>\n";
    if (IsoTime(r, &time_)) {
      s += "<TimeStamp><when>";
      s += time_;
      s += "</when></TimeStamp>\n";
    }
    s += "<Point><coordinates>";
    AppendCoordinates(s, r);
    s += "</coordinates></Point>\n</Placemark>\n";
  }

  OutputFile& file_;
  std::string name_;
  std::string time_;
  DatalogRecord first_;
  DatalogRecord last_;
  // Points written so far; zero means first_ is unset and Finish adds no marks.
  long long count_ = 0;
  bool lineOpen_ = false;
};

}  // namespace

// Writes "YYYY-MM-DDTHH:MM:SS.mmmZ" from the record as UTC; returns false, leaving out alone, when
// the date is invalid, the hour over 23, the minute over 59 or the second outside [0, 60).
bool IsoTime(const DatalogRecord& r, std::string* out) {
  if (!HasValidDate(r) || r.hour > 23 || r.minute > 59 || !std::isfinite(r.second) || r.second < 0.0f ||
      r.second >= 60.0f)
    return false;
  // A second of 12.3456 gives 12346 ms, written 12.346; 59.9996 would round to 60000 and is held
  // at 59999.
  long long millis = std::llround(static_cast<double>(r.second) * 1000.0);
  if (millis > 59999) millis = 59999;  // rounding must not make a 60th second
  out->clear();
  AppendInt(*out, 2000 + r.year, 4);
  out->push_back('-');
  AppendInt(*out, r.month, 2);
  out->push_back('-');
  AppendInt(*out, r.day, 2);
  out->push_back('T');
  AppendInt(*out, r.hour, 2);
  out->push_back(':');
  AppendInt(*out, r.minute, 2);
  out->push_back(':');
  AppendInt(*out, millis / 1000, 2);
  out->push_back('.');
  AppendInt(*out, millis % 1000, 3);
  out->push_back('Z');
  return true;
}

// Factories named in the format table: GPX and KML take the track name from options, NMEA the
// sentence choice.
std::unique_ptr<ITrackWriter> MakeNmeaWriter(OutputFile& file, const WriterOptions& options) {
  return std::make_unique<NmeaWriter>(file, options.sentences);
}
std::unique_ptr<ITrackWriter> MakeGpxWriter(OutputFile& file, const WriterOptions& options) {
  return std::make_unique<GpxWriter>(file, options.name);
}
std::unique_ptr<ITrackWriter> MakeKmlWriter(OutputFile& file, const WriterOptions& options) {
  return std::make_unique<KmlWriter>(file, options.name);
}

}  // namespace datalog
