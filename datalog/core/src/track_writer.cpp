#include <datalog/track_writer.h>

#include <datalog/nmea_sentences.h>

#include "fixed_text.h"

#include <cmath>
#include <string_view>

namespace datalog {
namespace {

using text::AppendFixed;
using text::AppendInt;
using text::AppendShortest;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Text for XML character data and attributes. Bytes that are not valid
// UTF-8 or not allowed in XML become '?', so a strange file name cannot
// make the document unreadable.
void AppendXmlText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c < 0x20 && c != '\t' ? '?' : static_cast<char>(c));
      }
      ++i;
      continue;
    }
    const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    bool valid = length != 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out.push_back('?');
      ++i;
    }
  }
}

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
    if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude)) return true;
    std::string& s = file_.Buffer();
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
    AppendElement(s, "hdop", r.hdop, true);
    AppendElement(s, "pdop", r.pdop, true);
    s += "<extensions>";
    AppendElement(s, "orletta:course", r.direction, false);
    // m/s, the unit GPX readers expect of a speed.
    AppendElement(s, "orletta:speed", static_cast<float>(r.speed / 3.6), false);
    s += "</extensions></trkpt>\n";
    return file_.Commit();
  }

  bool Finish() override {
    file_.Buffer() += "  </trkseg>\n </trk>\n</gpx>\n";
    return file_.Commit();
  }

 private:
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
};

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
    if (!count_) {
      first_ = r;
      s += "<Placemark>\n<name>";
      AppendXmlText(s, name_);
      s += "</name>\n<LineString>\n<tessellate>1</tessellate>\n<coordinates>\n";
    }
    last_ = r;
    ++count_;
    AppendCoordinates(s, r);
    s += '\n';
    return file_.Commit();
  }

  bool Finish() override {
    std::string& s = file_.Buffer();
    if (count_) {
      s += "</coordinates>\n</LineString>\n</Placemark>\n";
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
  long long count_ = 0;
};

}  // namespace

const char* FormatExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::kGpx: return ".gpx";
    case OutputFormat::kKml: return ".kml";
    case OutputFormat::kNmea: break;
  }
  return ".nmea";
}

OutputFormat FormatFromFileName(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return OutputFormat::kNmea;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == ".gpx") return OutputFormat::kGpx;
  if (ext == ".kml") return OutputFormat::kKml;
  return OutputFormat::kNmea;
}

bool IsoTime(const DatalogRecord& r, std::string* out) {
  const int year = 2000 + r.year;
  if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > DaysInMonth(year, r.month) || r.hour > 23 ||
      r.minute > 59 || !std::isfinite(r.second) || r.second < 0.0f || r.second >= 60.0f)
    return false;
  long long millis = std::llround(static_cast<double>(r.second) * 1000.0);
  if (millis > 59999) millis = 59999;  // rounding must not make a 60th second
  out->clear();
  AppendInt(*out, year, 4);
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

std::unique_ptr<ITrackWriter> MakeNmeaWriter(OutputFile& file, unsigned sentences) {
  return std::make_unique<NmeaWriter>(file, sentences);
}
std::unique_ptr<ITrackWriter> MakeGpxWriter(OutputFile& file, const std::string& name) {
  return std::make_unique<GpxWriter>(file, name);
}
std::unique_ptr<ITrackWriter> MakeKmlWriter(OutputFile& file, const std::string& name) {
  return std::make_unique<KmlWriter>(file, name);
}

std::unique_ptr<ITrackWriter> MakeTrackWriter(OutputFormat format, OutputFile& file, unsigned sentences,
                                              const std::string& name) {
  switch (format) {
    case OutputFormat::kGpx: return MakeGpxWriter(file, name);
    case OutputFormat::kKml: return MakeKmlWriter(file, name);
    case OutputFormat::kNmea: break;
  }
  return MakeNmeaWriter(file, sentences);
}

}  // namespace datalog
