// GPX and KML output read back by an XML parser and by GPSBabel, and NMEA
// output read back by GPSBabel.
#include <datalog/conversion.h>
#include <datalog/nmea_sentences.h>
#include <datalog/track_writer.h>

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace datalog;
using namespace datalog_test;

namespace {

struct Point {
  double lat = 0;
  double lon = 0;
};

class TrackExportTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (root_.path() / name).string(); }

  // A source of `count` records and the records as the file holds them.
  std::string Source(int count, const std::string& name = "trip.txt") {
    std::vector<DatalogRecord> records;
    for (int i = 0; i < count; ++i) records.push_back(SampleRecord(i * 13));
    const std::string path = Path(name);
    WriteFile(path, FileText(records));
    DatalogReader reader;
    EXPECT_TRUE(reader.Open(path));
    reader.ReadHeader();
    records_.clear();
    DatalogRecord r;
    while (reader.ReadRecord(&r)) records_.push_back(r);
    return path;
  }

  std::string Convert(const std::string& source, OutputFormat format, ProcessingSettings filter = {}) {
    ConvertRequest request;
    request.source = source;
    request.target = DefaultTargetName(source, format);
    request.format = format;
    request.sentences = kSentencesAll;
    request.filter = filter;
    Conversion conversion;
    EXPECT_EQ(conversion.Prepare(request, nullptr), Conversion::kReady);
    conversion.Run(0, {});
    EXPECT_TRUE(conversion.Close());
    return request.target;
  }

  // GPSBabel's reading of a file, written back as GPX (nine decimals).
  std::vector<Point> ReadByGpsBabel(const std::string& format, const std::string& path) {
    const std::string out = Path("babel.gpx");
    std::remove(out.c_str());
    const std::string command =
        "gpsbabel -t -i " + format + " -f '" + path + "' -o gpx -F '" + out + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) ADD_FAILURE() << "gpsbabel: " << line;
    EXPECT_EQ(pclose(pipe), 0) << command;
    return Trackpoints(ReadFile(out));
  }

  static std::vector<Point> Trackpoints(const std::string& gpx) {
    std::vector<Point> points;
    QXmlStreamReader xml(QString::fromStdString(gpx));
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("trkpt")) {
        Point p;
        p.lat = xml.attributes().value("lat").toDouble();
        p.lon = xml.attributes().value("lon").toDouble();
        points.push_back(p);
      }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return points;
  }

  void ExpectSamePositions(const std::vector<Point>& points, double tolerance) {
    ASSERT_EQ(points.size(), records_.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].lat, records_[i].latitude, tolerance) << i;
      EXPECT_NEAR(points[i].lon, records_[i].longitude, tolerance) << i;
    }
  }

  TempRoot root_;
  std::vector<DatalogRecord> records_;
};

TEST_F(TrackExportTest, GpxIsWellFormedAndCarriesEveryField) {
  const std::string gpx = ReadFile(Convert(Source(40), OutputFormat::kGpx));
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
    while (xml.readNextStartElement() || !(xml.isEndElement() && xml.name() == QLatin1String("trkpt"))) {
      if (!xml.isStartElement()) continue;
      const QString field = xml.name().toString();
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
        EXPECT_NEAR(value.toDouble(), r.speed / 3.6, 1e-4);
      }
      if (field == "time") {
        char expected[64];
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

TEST_F(TrackExportTest, KmlHasTheLineAndBothEnds) {
  const std::string kml = ReadFile(Convert(Source(25), OutputFormat::kKml));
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
  EXPECT_EQ(coordinates[1], line.str().substr(0, coordinates[1].size()));
}

TEST_F(TrackExportTest, EmptyTrackAndStrangeNamesStayWellFormed) {
  ProcessingSettings none;
  none.dataType = kDataDistance;
  // No record was logged for distance: the track is empty.
  std::vector<DatalogRecord> records(3, SampleRecord(0));
  for (auto& r : records) r.eventType = kEventTime;
  const std::string source = Path("a&b <\"c\"> \xff.txt");
  WriteFile(source, FileText(records));
  for (OutputFormat format : {OutputFormat::kGpx, OutputFormat::kKml}) {
    const std::string text = ReadFile(Convert(source, format, none));
    QXmlStreamReader xml(QString::fromStdString(text));
    int points = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement &&
          (xml.name() == QLatin1String("trkpt") || xml.name() == QLatin1String("Point")))
        ++points;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << text;
    EXPECT_EQ(points, 0);
    EXPECT_NE(text.find("a&amp;b &lt;&quot;c&quot;&gt; ?"), std::string::npos) << text;
  }
}

TEST(IsoTime, ValidInstantsOnly) {
  DatalogRecord r = SampleRecord(0);
  std::string text;
  r.hour = 23;
  r.minute = 59;
  r.second = 59.9996f;  // must not round up to a 60th second
  ASSERT_TRUE(IsoTime(r, &text));
  EXPECT_EQ(text, "2004-05-06T23:59:59.999Z");
  r.second = 0.7f;  // 0.69999998...: rounds to the nearest millisecond
  ASSERT_TRUE(IsoTime(r, &text));
  EXPECT_EQ(text, "2004-05-06T23:59:00.700Z");
  r.month = 2;
  r.day = 29;  // 2004 is a leap year
  EXPECT_TRUE(IsoTime(r, &text));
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

TEST_F(TrackExportTest, GpsBabelReadsOurNmeaWithinItsResolution) {
  const std::string nmea = Convert(Source(120), OutputFormat::kNmea);
  // Four decimals of a minute: at most 0.00005 / 60 degree from the record.
  ExpectSamePositions(ReadByGpsBabel("nmea", nmea), 2e-6);
}

TEST_F(TrackExportTest, GpsBabelReadsOurGpxAtFullPrecision) {
  const std::string gpx = Convert(Source(120), OutputFormat::kGpx);
  ExpectSamePositions(ReadByGpsBabel("gpx", gpx), 1e-9);
}

TEST_F(TrackExportTest, GpsBabelReadsOurKml) {
  const std::string kml = Convert(Source(60), OutputFormat::kKml);
  std::vector<Point> points = ReadByGpsBabel("kml", kml);
  ExpectSamePositions(points, 1e-9);
}

}  // namespace
