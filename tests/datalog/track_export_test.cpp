// GPX and KML output read back by an XML parser and by GPSBabel, and NMEA
// output read back by GPSBabel.
#include <datalog/conversion.h>
#include <datalog/nmea_sentences.h>
#include <datalog/track_writer.h>

#include <gtest/gtest.h>

#include <QString>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <cstdio>
#include <sstream>

using namespace datalog;
using namespace datalog_test;

namespace {

// One point as a GPX reader sees it; `fields` maps each child element's name to its text, and a
// repeated name keeps the last value.
struct Point {
  double lat = 0;
  double lon = 0;
  std::map<std::string, std::string> fields;  // the point's elements: ele, time ...
};

// Runs gpsbabel -V through the shell and treats a zero exit status as installed; only the CSV and
// GeoJSON tests check it.
bool HaveGpsBabel() { return std::system("gpsbabel -V >/dev/null 2>&1") == 0; }

// Each test writes a datalog text file, reads it back into records_, converts it and parses the
// output. Expectations are built from the values as the file holds them after text rounding, not
// from the generated records.
class TrackExportTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (root_.path() / name).string(); }

  // A source of `count` records and the records as the file holds them.
  std::string Source(int count, const std::string& name = "trip.txt") {
    std::vector<DatalogRecord> records;
    // Samples spaced 13 indexes apart: 0, 13, 26 and so on.
    for (int i = 0; i < count; ++i) records.push_back(SampleRecord(i * 13));
    const std::string path = Path(name);
    WriteFile(path, FileText(records));
    // Reading the file back makes records_ hold exactly what the conversion will read; it is
    // cleared first, so a second Source call replaces it.
    DatalogReader reader;
    EXPECT_TRUE(reader.Open(path));
    reader.ReadHeader();
    records_.clear();
    DatalogRecord r;
    while (reader.ReadRecord(&r)) records_.push_back(r);
    return path;
  }

  // Converts with every NMEA sentence enabled and writes to the default target beside the source.
  // Prepare must report kReady and Close must succeed; the target path is returned.
  std::string Convert(const std::string& source, const char* format, ProcessingSettings filter = {}) {
    ConvertRequest request;
    request.source = source;
    request.format = FindTrackFormat(format);
    request.target = DefaultTargetName(source, *request.format);
    request.sentences = kSentencesAll;
    request.filter = filter;
    Conversion conversion;
    EXPECT_EQ(conversion.Prepare(request, nullptr), Conversion::kReady);
    conversion.Run(0, {});
    EXPECT_TRUE(conversion.Close());
    return request.target;
  }

  // GPSBabel's reading of a file, written back as GPX (nine decimals): its
  // track points, or with `kind` "-r" its route points.
  std::vector<Point> ReadByGpsBabel(const std::string& format, const std::string& path, const char* kind = "-t") {
    const std::string out = Path("babel.gpx");
    // A stale babel.gpx is removed first, so a failed run cannot leave an earlier result to be
    // parsed.
    std::remove(out.c_str());
    // Both paths are single-quoted for the shell, and standard error is merged into the pipe.
    const std::string command =
        std::string("gpsbabel ") + kind + " -i " + format + " -f '" + path + "' -o gpx -F '" + out + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) ADD_FAILURE() << "gpsbabel: " << line;
    EXPECT_EQ(pclose(pipe), 0) << command;
    // "-r" reads route points, which GPX writes as rtept; any other kind reads trkpt.
    return Trackpoints(ReadFile(out), kind[1] == 'r' ? "rtept" : "trkpt");
  }

  // Collects every start element named `element` with its lat and lon attributes.
  // readNextStartElement walks the point's children and returns false at the point's end tag;
  // SkipChildElements keeps a nested child from stopping readElementText.
  static std::vector<Point> Trackpoints(const std::string& gpx, const char* element = "trkpt") {
    std::vector<Point> points;
    QXmlStreamReader xml(QString::fromStdString(gpx));
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String(element)) {
        Point p;
        p.lat = xml.attributes().value("lat").toDouble();
        p.lon = xml.attributes().value("lon").toDouble();
        while (xml.readNextStartElement()) {
          const std::string name = xml.name().toString().toStdString();
          p.fields[name] = xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString();
        }
        points.push_back(p);
      }
    }
    // A parse error ends the loop through atEnd, so it is reported here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return points;
  }

  void ExpectSamePositions(const std::vector<Point>& points, double tolerance) {
    // The counts must match before the index-by-index comparison; a failed ASSERT returns only
    // from this helper.
    ASSERT_EQ(points.size(), records_.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].lat, records_[i].latitude, tolerance) << i;
      EXPECT_NEAR(points[i].lon, records_[i].longitude, tolerance) << i;
    }
  }

  TempRoot root_;
  std::vector<DatalogRecord> records_;
};

// Walks the GPX tree: one gpx root of version 1.1 in the GPX 1.1 namespace, exactly one trk and
// one trkseg, and one trkpt per record whose fields match that record.
TEST_F(TrackExportTest, GpxIsWellFormedAndCarriesEveryField) {
  const std::string gpx = ReadFile(Convert(Source(40), "gpx"));
  QXmlStreamReader xml(QString::fromStdString(gpx));
  size_t index = 0;
  int tracks = 0, segments = 0, fields = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    if (name == "gpx") {
      EXPECT_EQ(xml.attributes().value("version"), QLatin1String("1.1"));
      EXPECT_EQ(xml.namespaceUri(), QLatin1String("http://www.topografix.com/GPX/1/1"));
    }
    if (name == "trk") ++tracks;
    if (name == "trkseg") ++segments;
    if (name != "trkpt") continue;
    ASSERT_LT(index, records_.size());
    const DatalogRecord& r = records_[index];
    // Full precision: the text reads back as the very same double.
    EXPECT_EQ(xml.attributes().value("lat").toDouble(), r.latitude) << index;
    EXPECT_EQ(xml.attributes().value("lon").toDouble(), r.longitude) << index;
    // Keeps reading while there is another start element inside the point, or until the reader
    // stands on the trkpt end tag. An end tag such as the one closing extensions returns false
    // from readNextStartElement without ending the loop.
    while (xml.readNextStartElement() || !(xml.isEndElement() && xml.name() == QLatin1String("trkpt"))) {
      if (!xml.isStartElement()) continue;
      const QString field = xml.name().toString();
      // The extensions element is not counted, but its children are visited on later passes and
      // counted as fields.
      if (field == "extensions") continue;
      const QString value = xml.readElementText();
      ++fields;
      if (field == "ele") {
        EXPECT_EQ(value.toFloat(), r.altitude);
      }
      if (field == "sat") {
        EXPECT_EQ(value.toInt(), r.satellites);
      }
      if (field == "hdop") {
        EXPECT_EQ(value.toFloat(), r.hdop);
      }
      if (field == "pdop") {
        EXPECT_EQ(value.toFloat(), r.pdop);
      }
      if (field == "course") {
        EXPECT_EQ(value.toFloat(), r.direction);
      }
      if (field == "speed") {
        // The record holds km/h and GPX speed is m/s, so the value is divided by 3.6; 36 km/h
        // becomes 10.
        EXPECT_NEAR(value.toDouble(), r.speed / 3.6, 1e-4);
      }
      if (field == "time") {
        char expected[64];
        // %06.3f pads the seconds to six characters, so 5.25 becomes "05.250"; the date part is
        // fixed by SampleRecord.
        std::snprintf(expected, sizeof expected, "2004-05-06T%.2d:%.2d:%06.3fZ", r.hour, r.minute, r.second);
        EXPECT_EQ(value.toStdString(), expected);
      }
    }
    ++index;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(index, records_.size());
  // ele, time, sat, hdop, pdop, course, speed of every point.
  EXPECT_EQ(fields, static_cast<int>(7 * records_.size()));
  EXPECT_EQ(tracks, 1);
  EXPECT_EQ(segments, 1);
}

// Expects the document and the line both named after the source's stem, then Start and End
// placemarks; that gives three coordinates elements, the line first.
TEST_F(TrackExportTest, KmlHasTheLineAndBothEnds) {
  const std::string kml = ReadFile(Convert(Source(25), "kml"));
  QXmlStreamReader xml(QString::fromStdString(kml));
  std::vector<std::string> names;
  std::vector<std::string> coordinates;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("kml")) {
      EXPECT_EQ(xml.namespaceUri(), QLatin1String("http://www.opengis.net/kml/2.2"));
    }
    if (xml.name() == QLatin1String("name")) names.push_back(xml.readElementText().toStdString());
    if (xml.name() == QLatin1String("coordinates"))
      coordinates.push_back(xml.readElementText().trimmed().toStdString());
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(names, (std::vector<std::string>{"trip", "trip", "Start", "End"}));
  ASSERT_EQ(coordinates.size(), 3u);
  // The line's coordinates are whitespace-separated lon,lat,alt tuples, parsed here one by one.
  std::istringstream line(coordinates[0]);
  std::string tuple;
  size_t i = 0;
  while (line >> tuple) {
    double lon = 0, lat = 0, alt = 0;
    ASSERT_EQ(std::sscanf(tuple.c_str(), "%lf,%lf,%lf", &lon, &lat, &alt), 3) << tuple;
    ASSERT_LT(i, records_.size());
    EXPECT_EQ(lat, records_[i].latitude);
    EXPECT_EQ(lon, records_[i].longitude);
    ++i;
  }
  EXPECT_EQ(i, records_.size());
  // The Start point's coordinates must equal the same-length prefix of the line's text, which is
  // its first tuple.
  EXPECT_EQ(coordinates[1], line.str().substr(0, coordinates[1].size()));
}

// Every record is a time event while the filter keeps distance records, so nothing passes and the
// track is empty. The file name holds XML special characters and a 0xff byte.
TEST_F(TrackExportTest, EmptyTrackAndStrangeNamesStayWellFormed) {
  ProcessingSettings none;
  none.dataType = kDataDistance;
  // No record was logged for distance: the track is empty.
  std::vector<DatalogRecord> records(3, SampleRecord(0));
  for (auto& r : records) r.eventType = kEventTime;
  const std::string source = Path("a&b <\"c\"> \xff.txt");
  WriteFile(source, FileText(records));
  for (const char* format : {"gpx", "kml"}) {
    const std::string text = ReadFile(Convert(source, format, none));
    QXmlStreamReader xml(QString::fromStdString(text));
    int points = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement &&
          (xml.name() == QLatin1String("trkpt") || xml.name() == QLatin1String("Point")))
        ++points;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << text;
    EXPECT_EQ(points, 0);
    // The name must appear escaped, with the 0xff byte written as '?', so the document still
    // parses.
    EXPECT_NE(text.find("a&amp;b &lt;&quot;c&quot;&gt; ?"), std::string::npos) << text;
  }
}

// IsoTime formats UTC with milliseconds and refuses a date or time that does not exist; the
// record's year is stored as an offset from 2000.
TEST(IsoTime, ValidInstantsOnly) {
  DatalogRecord r = SampleRecord(0);
  std::string text;
  r.hour = 23;
  r.minute = 59;
  // Rounding to milliseconds would give 60.000, so the text must stay at 59.999.
  r.second = 59.9996f;  // must not round up to a 60th second
  ASSERT_TRUE(IsoTime(r, &text));
  EXPECT_EQ(text, "2004-05-06T23:59:59.999Z");
  r.second = 0.7f;  // 0.69999998...: rounds to the nearest millisecond
  ASSERT_TRUE(IsoTime(r, &text));
  EXPECT_EQ(text, "2004-05-06T23:59:00.700Z");
  r.month = 2;
  r.day = 29;  // 2004 is a leap year
  EXPECT_TRUE(IsoTime(r, &text));
  // Year offset 5 is not a leap year, so the 29th of February kept from above no longer exists.
  r.year = 5;
  EXPECT_FALSE(IsoTime(r, &text));
  r = SampleRecord(0);
  r.month = 0;
  EXPECT_FALSE(IsoTime(r, &text));
  r = SampleRecord(0);
  r.hour = 24;
  EXPECT_FALSE(IsoTime(r, &text));
  r = SampleRecord(0);
  r.second = 60.0f;
  EXPECT_FALSE(IsoTime(r, &text));
}

// NMEA keeps four decimals of a minute; half a unit is 0.00005 / 60, about 8.3e-7 degree, within
// the 2e-6 tolerance.
TEST_F(TrackExportTest, GpsBabelReadsOurNmeaWithinItsResolution) {
  const std::string nmea = Convert(Source(120), "nmea");
  // Four decimals of a minute: at most 0.00005 / 60 degree from the record.
  ExpectSamePositions(ReadByGpsBabel("nmea", nmea), 2e-6);
}

TEST_F(TrackExportTest, GpsBabelReadsOurGpxAtFullPrecision) {
  const std::string gpx = Convert(Source(120), "gpx");
  // gpsbabel writes nine decimals, so 1e-9 shows the GPX positions kept full precision.
  ExpectSamePositions(ReadByGpsBabel("gpx", gpx), 1e-9);
}

TEST_F(TrackExportTest, GpsBabelReadsOurKml) {
  const std::string kml = Convert(Source(60), "kml");
  // Same nine-decimal tolerance, so the KML coordinates reach gpsbabel at full precision too.
  std::vector<Point> points = ReadByGpsBabel("kml", kml);
  ExpectSamePositions(points, 1e-9);
}

}  // namespace

namespace {

TEST_F(TrackExportTest, GpsBabelReadsOurCsvPointForPoint) {
  if (!HaveGpsBabel()) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string csv = Convert(Source(150), "csv");
  // gpsbabel reads the CSV with its unicsv format and writes the points back as GPX.
  const std::vector<Point> points = ReadByGpsBabel("unicsv", csv);
  ExpectSamePositions(points, 1e-6);
  ASSERT_EQ(points.size(), records_.size());
  std::string time;
  for (size_t i = 0; i < points.size(); ++i) {
    const DatalogRecord& r = records_[i];
    // Parses one child element of point i as a number; at() throws if the element is missing,
    // which fails the test.
    auto field = [&](const char* name) { return std::atof(points[i].fields.at(name).c_str()); };
    ASSERT_TRUE(IsoTime(r, &time));
    EXPECT_EQ(points[i].fields.at("time"), time) << i;
    EXPECT_NEAR(field("ele"), r.altitude, 1e-3) << i;
    EXPECT_NEAR(field("speed"), r.speed / 3.6, 1e-5) << i;  // m/s both sides
    EXPECT_NEAR(field("course"), r.direction, 1e-4) << i;
    EXPECT_EQ(std::atoi(points[i].fields.at("sat").c_str()), r.satellites) << i;
    EXPECT_NEAR(field("hdop"), r.hdop, 1e-5) << i;
    EXPECT_NEAR(field("pdop"), r.pdop, 1e-5) << i;
  }
}

// Two gpsbabel runs: "-r" reads the LineString as route points, and "-w" reads the Point features
// as waypoints.
TEST_F(TrackExportTest, GpsBabelReadsOurGeoJsonPointForPoint) {
  if (!HaveGpsBabel()) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string json = Convert(Source(150), "geojson");
  // GPSBabel reads a LineString as a route, and each speeding Point as a
  // waypoint.
  ExpectSamePositions(ReadByGpsBabel("geojson", json, "-r"), 1e-6);
  const std::string waypoints = Path("babel-wpt.gpx");
  // Plain std::system here, with nothing captured: only a nonzero exit status fails.
  ASSERT_EQ(std::system(("gpsbabel -w -i geojson -f '" + json + "' -o gpx -F '" + waypoints + "'").c_str()), 0);
  size_t speeding = 0;
  // Counts records whose kEventSpeeding bit is set; the waypoints must match them in number and in
  // order.
  for (const DatalogRecord& r : records_) speeding += (r.eventType & kEventSpeeding) != 0;
  const std::vector<Point> marks = Trackpoints(ReadFile(waypoints), "wpt");
  ASSERT_EQ(marks.size(), speeding);
  size_t k = 0;
  for (const DatalogRecord& r : records_) {
    if (!(r.eventType & kEventSpeeding)) continue;
    EXPECT_NEAR(marks[k].lat, r.latitude, 1e-6);
    EXPECT_NEAR(marks[k].lon, r.longitude, 1e-6);
    ++k;
  }
}

TEST_F(TrackExportTest, GeoJsonIsWellFormedJsonWithTheTrackProperties) {
  // The source name holds a quote and a backslash, so the track's name property checks JSON string
  // escaping.
  const std::string json = ReadFile(Convert(Source(30, "odd \"name\\.txt"), "geojson"));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject root = document.object();
  EXPECT_EQ(root["type"].toString(), "FeatureCollection");
  const QJsonArray features = root["features"].toArray();
  ASSERT_GE(features.size(), 1);
  const QJsonObject track = features[0].toObject();
  EXPECT_EQ(track["geometry"]["type"].toString(), "LineString");
  const QJsonArray coordinates = track["geometry"]["coordinates"].toArray();
  ASSERT_EQ(coordinates.size(), static_cast<qsizetype>(records_.size()));
  for (qsizetype i = 0; i < coordinates.size(); ++i) {
    const QJsonArray position = coordinates[i].toArray();
    ASSERT_EQ(position.size(), 3);
    // Coordinates are [lon, lat, alt], and the two doubles must parse back exactly.
    EXPECT_EQ(position[0].toDouble(), records_[i].longitude);  // [lon, lat, alt] at full precision
    EXPECT_EQ(position[1].toDouble(), records_[i].latitude);
    // Altitude is compared after narrowing to float, the type the record holds.
    EXPECT_EQ(static_cast<float>(position[2].toDouble()), records_[i].altitude);
  }
  const QJsonObject properties = track["properties"].toObject();
  EXPECT_EQ(properties["name"].toString(), QString::fromUtf8("odd \"name\\"));
  std::string first, last;
  ASSERT_TRUE(IsoTime(records_.front(), &first) && IsoTime(records_.back(), &last));
  EXPECT_EQ(properties["start"].toString().toStdString(), first);
  EXPECT_EQ(properties["end"].toString().toStdString(), last);
  EXPECT_EQ(properties["records"].toInt(), static_cast<int>(records_.size()));
  int speeding = 0;
  for (const DatalogRecord& r : records_) speeding += (r.eventType & kEventSpeeding) != 0;
  // One LineString feature for the track, then one Point feature per speeding record.
  EXPECT_EQ(features.size(), 1 + speeding);
  for (qsizetype i = 1; i < features.size(); ++i) {
    EXPECT_EQ(features[i]["geometry"]["type"].toString(), "Point");
    EXPECT_EQ(features[i]["properties"]["event"].toString(), "speeding");
  }
}

// Checks the format table both ways: a name finds its entry, an entry's extension maps back to it,
// and its index points at it.
TEST(TrackFormatTable, NamesExtensionsAndTheDefault) {
  EXPECT_EQ(TrackFormatNames(), "nmea, gpx, kml, csv or geojson");
  for (const TrackFormat& f : TrackFormats()) {
    EXPECT_EQ(FindTrackFormat(f.name), &f);
    // The folder name "d.x" carries a dot, so a match shows only the file's own extension is used.
    EXPECT_EQ(&TrackFormatForFile(std::string("/d.x/trip") + f.extension), &f) << f.name;
    EXPECT_EQ(TrackFormats()[static_cast<size_t>(TrackFormatIndex(f))].name, f.name);
  }
  // Extensions match whatever their case, unlike FindTrackFormat, whose name lookup refuses "CSV".
  EXPECT_STREQ(TrackFormatForFile("out.JSON").name, "geojson");
  EXPECT_STREQ(TrackFormatForFile("OUT.Csv").name, "csv");
  // Anything else is NMEA, as before: a text file, no extension, a dotted folder.
  for (const char* other : {"out.txt", "out", "/a.gpx/out", ".csv", "out.csv.bak"})
    EXPECT_STREQ(TrackFormatForFile(other).name, "nmea") << other;
  EXPECT_EQ(FindTrackFormat("CSV"), nullptr);
  EXPECT_TRUE(NmeaFormat().sentences);
  EXPECT_EQ(TrackFormatIndex(NmeaFormat()), 0);
}

}  // namespace
