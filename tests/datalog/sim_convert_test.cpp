// The whole trip: a log downloaded from the simulated receiver by tavrinctl,
// converted by tavrinctl to NMEA, GPX, KML, CSV and GeoJSON, each read back
// by GPSBabel, and drawn by tavrinctl plot.
#include <datalog/datalog_reader.h>
#include <plat/registry.h>

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

#include <cmath>

#include "../connection/child_process.h"
#include "sim_download.h"

namespace {

const std::string kTavrinctl = TAVRINCTL_PATH;
// The COM number the simulated receiver's device is mapped to, and that each download passes to
// tavrinctl as --port.
constexpr int kCom = 7;

struct Point {
  double lat = 0;
  double lon = 0;
};

// Collects the lat and lon attributes of every start element with the given name, in document
// order. A parse error fails the test, but the points read before it are still returned.
std::vector<Point> Trackpoints(const std::string& gpx, const char* element) {
  std::vector<Point> points;
  QXmlStreamReader xml(QString::fromStdString(gpx));
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String(element))
      points.push_back({xml.attributes().value("lat").toDouble(), xml.attributes().value("lon").toDouble()});
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return points;
}

class SimConvert : public ::testing::Test {
 protected:
  // Before each test, writes ComPort 1 and an empty MapApp under the connection registry key. A
  // failed write stops the test here.
  void SetUp() override {
    auto key = plat::RegKey::Create(connection::kRegistryKey);
    ASSERT_TRUE(key && key->SetDword("ComPort", 1) && key->SetString("MapApp", ""));
  }
  std::string File(const char* name) { return (root.path() / name).string(); }

  // GPSBabel's reading of a file, written back as GPX (nine decimals); a
  // GeoJSON line comes back as a route.
  std::vector<Point> ByGpsBabel(const char* format, const std::string& path) {
    const std::string out = File("babel.gpx");
    const bool route = std::string(format) == "geojson";
    // GPSBabel's -r reads the input as routes and -t as tracks, which decides whether rtept or
    // trkpt elements are collected below.
    const auto r = RunChild(GPSBABEL_PATH, {route ? "-r" : "-t", "-i", format, "-f", path, "-o", "gpx", "-F", out});
    EXPECT_EQ(r.status, 0) << r.err;
    // Any output on stderr fails the case, even when GPSBabel exits with status 0.
    EXPECT_EQ(r.err, "");
    return Trackpoints(simdownload::ReadAll(out), route ? "rtept" : "trkpt");
  }

  TempRoot root;
};

TEST_F(SimConvert, DownloadedLogReadsBackEverywhereAtItsPrecision) {
  sim::ReceiverOptions o;
  o.epochMs = 50;
  o.logRecords = 600;
  o.logSeed = 23;
  sim::Receiver receiver(o);
  ASSERT_EQ(receiver.Start(), 0);
  ASSERT_TRUE(plat::MapComPort(kCom, receiver.DevicePath()));
  // The expectation comes from the receiver's own log passed through the smoothing rule, not from
  // anything tavrinctl writes.
  const auto expected = simdownload::Smoothed(receiver.Datalog());

  const std::string log = File("trip.txt");
  auto r = RunChild(kTavrinctl, {"--port", std::to_string(kCom), "download", log});
  ASSERT_EQ(r.status, 0) << r.err;
  const struct {
    const char* file;
    const char* format;
  } targets[] = {{"trip.nmea", "NMEA"}, {"trip.gpx", "GPX"}, {"trip.kml", "KML"}, {"trip.csv", "CSV"},
                 {"trip.geojson", "GeoJSON"}};
  for (const auto& target : targets) {
    r = RunChild(kTavrinctl, {"convert", log, File(target.file)});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each conversion must report all 600 records and name the format it chose from the file's
    // extension.
    EXPECT_EQ(r.out, std::string("Complete: 600 records\nFormat: ") + target.format + "\n");
  }
  r = RunChild(kTavrinctl, {"plot", log, File("trip.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, File("trip.svg") + ": 600 records, 960x720\n");
  // The plot is checked only for being well-formed XML, by reading it to the end.
  QXmlStreamReader svg(QString::fromStdString(simdownload::ReadAll(File("trip.svg"))));
  while (!svg.atEnd()) svg.readNext();
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();

  // The records as the file holds them: the receiver's fixes to six decimals.
  datalog::DatalogReader reader;
  ASSERT_TRUE(reader.Open(log));
  ASSERT_EQ(reader.ReadHeader(), 600);
  std::vector<datalog::DatalogRecord> records;
  datalog::DatalogRecord record;
  while (reader.ReadRecord(&record)) records.push_back(record);
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < records.size(); ++i) {
    // Six decimals round by up to 5e-7. The small extra margin allows for the binary
    // representation of both sides.
    ASSERT_NEAR(records[i].latitude, expected[i].latitude, 5.000001e-7) << i;
    ASSERT_NEAR(records[i].longitude, expected[i].longitude, 5.000001e-7) << i;
  }

  // The NMEA tolerance works out as 1e-4 minute / 60 ≈ 1.7e-6 degrees, which is under 2e-6. GPX
  // and KML must match almost exactly.
  struct Case {
    const char* format;
    const char* file;
    double tolerance;  // NMEA: four decimals of a minute
  } cases[] = {{"nmea", "trip.nmea", 2e-6},     {"gpx", "trip.gpx", 1e-9},         {"kml", "trip.kml", 1e-9},
               {"unicsv", "trip.csv", 1e-6}, {"geojson", "trip.geojson", 1e-6}};
  for (const auto& c : cases) {
    const auto points = ByGpsBabel(c.format, File(c.file));
    ASSERT_EQ(points.size(), records.size()) << c.format;
    // The largest absolute difference in either coordinate over all points, measured against the
    // records read from the downloaded file.
    double worst = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      worst = std::max({worst, std::fabs(points[i].lat - records[i].latitude),
                        std::fabs(points[i].lon - records[i].longitude)});
    }
    // EXPECT rather than ASSERT, so a failing format does not stop the remaining formats from
    // being checked.
    EXPECT_LE(worst, c.tolerance) << c.format;
  }
}

}  // namespace
