// Splitting a conversion by UTC day or at a gap, and the dates of a receiver
// whose week count rolled over: the edges (midnight, a gap of exactly the
// limit, New Year's Eve and a leap day after the correction) through the
// whole conversion, files on disk.
#include <datalog/conversion.h>
#include <datalog/nmea_sentences.h>
#include <datalog/record_time.h>
#include <datalog/track_formats.h>

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <filesystem>

using namespace datalog;
using namespace datalog_test;

namespace {

// Builds a record at a given UTC time; the year is stored as an offset from 2000 in a uint8_t, so
// 2026 becomes 26 and only 2000 to 2255 fit.
DatalogRecord At(int year, int month, int day, int hour, int minute, float second, int index = 0) {
  DatalogRecord r = SampleRecord(index);
  r.year = static_cast<uint8_t>(year - 2000);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  r.hour = static_cast<uint8_t>(hour);
  r.minute = static_cast<uint8_t>(minute);
  r.second = second;
  return r;
}

// Counts non-overlapping occurrences; each search resumes past the end of the last match.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class TrackSplitTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (root_.path() / name).string(); }

  // Converts the records; the files written with their record counts.
  std::vector<TrackOutput::File> Convert(const std::vector<DatalogRecord>& records, const char* format,
                                         SplitRule split, int rollovers = 0, bool* earlyDates = nullptr) {
    WriteFile(Path("trip.txt"), FileText(records));
    ConvertRequest r;
    r.source = Path("trip.txt");
    r.format = FindTrackFormat(format);
    r.target = DefaultTargetName(r.source, *r.format);
    r.sentences = kSentenceGGA;
    r.split = split;
    r.weekRollovers = rollovers;
    Conversion conversion;
    const char* message = nullptr;
    EXPECT_EQ(conversion.Prepare(r, &message), Conversion::kReady) << (message ? message : "");
    EXPECT_EQ(conversion.Run(0, {}), static_cast<int>(records.size()));
    EXPECT_TRUE(conversion.Close());
    if (earlyDates) *earlyDates = conversion.EarlyDates();
    return conversion.Files();
  }

  // One "file:count" string per part, for example "trip-1.nmea:2".
  static std::vector<std::string> Names(const std::vector<TrackOutput::File>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(std::filesystem::path(f.path).filename().string() + ":" +
                                                std::to_string(f.records));
    return names;
  }

  TempRoot root_;
};

// Day splits at a change of UTC date, and its minutes value is left at 0; Gap splits where records
// are more than the given number of minutes apart.
SplitRule Day() { return {SplitRule::kDay, 0}; }
SplitRule Gap(int minutes) { return {SplitRule::kGap, minutes}; }

// 23:59:59.999 stays in the first day's file, and 00:00:00.0 starts the next one.
TEST_F(TrackSplitTest, ATripAcrossMidnightUtcGivesOneFilePerDay) {
  const std::vector<DatalogRecord> records = {At(2026, 12, 6, 23, 58, 0.5f), At(2026, 12, 6, 23, 59, 59.999f),
                                              At(2026, 12, 7, 0, 0, 0.0f), At(2026, 12, 7, 0, 1, 0.0f)};
  const auto files = Convert(records, "csv", Day());
  EXPECT_EQ(Names(files), (std::vector<std::string>{"trip-2026-12-06.csv:2", "trip-2026-12-07.csv:2"}));
  const std::string second = ReadFile(files[1].path);
  // Each file a whole CSV: the header, then its own rows.
  EXPECT_EQ(second.substr(0, second.find('\n')), "utc_d,utc_t,lat,lon,alt,speed,course,sat,hdop,pdop,event");
  EXPECT_EQ(Count(second, "\n2026-12-07,"), 2u);
  EXPECT_EQ(Count(second, "2026-12-06"), 0u);
  // With a split, only the part files are written, never the plain target name.
  EXPECT_FALSE(std::filesystem::exists(Path("trip.csv")));  // only the parts are written

  // GPX: each day's file a whole document.
  const auto gpx = Convert(records, "gpx", Day());
  ASSERT_EQ(gpx.size(), 2u);
  for (const auto& f : gpx) {
    QXmlStreamReader xml(QString::fromStdString(ReadFile(f.path)));
    int points = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("trkpt")) ++points;
    EXPECT_FALSE(xml.hasError()) << f.path;
    EXPECT_EQ(points, 2) << f.path;
  }
}

TEST_F(TrackSplitTest, AGapOfExactlyTheLimitStaysInThePart) {
  // 10 minutes exactly, then 10 minutes and a millisecond, then a step back
  // in time of more than the limit (a log that wrapped) is a gap too.
  const std::vector<DatalogRecord> records = {At(2026, 12, 6, 8, 0, 0.25f, 1), At(2026, 12, 6, 8, 10, 0.25f, 2),
                                              At(2026, 12, 6, 8, 20, 0.251f, 3), At(2026, 12, 6, 8, 20, 30.0f, 4),
                                              At(2026, 12, 6, 7, 0, 0.0f, 5)};
  const std::string gpx = ReadFile(Convert(records, "gpx", Gap(10))[0].path);
  EXPECT_EQ(Count(gpx, "<trkseg>"), 3u);
  EXPECT_EQ(Count(gpx, "</trkseg>"), 3u);
  const auto second = gpx.find("<trkseg>", gpx.find("<trkseg>") + 1);
  // The text before the second trkseg holds the first two points.
  EXPECT_EQ(Count(gpx.substr(0, second), "<trkpt "), 2u);

  // NMEA and CSV: a file per part, numbered.
  EXPECT_EQ(Names(Convert(records, "nmea", Gap(10))),
            (std::vector<std::string>{"trip-1.nmea:2", "trip-2.nmea:2", "trip-3.nmea:1"}));
  // The second part holds both 08:20 records, whose GGA time field begins with 0820.
  EXPECT_EQ(Count(ReadFile(Path("trip-2.nmea")), "$GPGGA,0820"), 2u);
  EXPECT_EQ(Names(Convert(records, "csv", Gap(10))),
            (std::vector<std::string>{"trip-1.csv:2", "trip-2.csv:2", "trip-3.csv:1"}));

  // KML: a line per part; GeoJSON: a feature per part, a lone record a Point.
  const std::string kml = ReadFile(Convert(records, "kml", Gap(10))[0].path);
  EXPECT_EQ(Count(kml, "<LineString>"), 3u);
  EXPECT_EQ(Count(kml, "<name>Start</name>"), 1u);
  const std::string json = ReadFile(Convert(records, "geojson", Gap(10))[0].path);
  // The two-record parts are LineStrings and the lone record a Point; each of the three parts has
  // its own records count.
  EXPECT_EQ(Count(json, "\"type\":\"LineString\""), 2u);
  EXPECT_EQ(Count(json, "\"records\":"), 3u);
  EXPECT_NE(json.find("{\"type\":\"Point\",\"coordinates\":[" ), std::string::npos);
  EXPECT_NE(json.find("\"start\":\"2026-12-06T07:00:00.000Z\",\"end\":\"2026-12-06T07:00:00.000Z\",\"records\":1"),
            std::string::npos);

  // A wider limit keeps the forward steps together.
  EXPECT_EQ(Names(Convert(records, "csv", Gap(11))), (std::vector<std::string>{"trip-1.csv:4", "trip-2.csv:1"}));
}

// One rollover adds 1024 weeks (7168 days), which moves the two records to either side of a year
// end, and the day split follows the corrected dates.
TEST_F(TrackSplitTest, RolloverMovesNewYearsEveAndTheDaySplitFollows) {
  // 1024 weeks before 2026-12-31 is 2007-05-17.
  const std::vector<DatalogRecord> records = {At(2007, 5, 17, 23, 59, 30.0f), At(2007, 5, 18, 0, 0, 30.0f)};
  bool early = false;
  const auto files = Convert(records, "csv", Day(), 1, &early);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"trip-2026-12-31.csv:1", "trip-2027-01-01.csv:1"}));
  EXPECT_NE(ReadFile(files[0].path).find("\n2026-12-31,23:59:30.000,"), std::string::npos);
  EXPECT_NE(ReadFile(files[1].path).find("\n2027-01-01,00:00:30.000,"), std::string::npos);
  // EarlyDates is false once the dates are corrected, and true for the same records left
  // uncorrected.
  EXPECT_FALSE(early);
  // The datalog text file itself is never changed.
  EXPECT_EQ(ReadFile(Path("trip.txt")), FileText(records));

  // Without the correction the dates are those logged, and suspicious.
  EXPECT_EQ(Names(Convert(records, "csv", Day(), 0, &early)),
            (std::vector<std::string>{"trip-2007-05-17.csv:1", "trip-2007-05-18.csv:1"}));
  EXPECT_TRUE(early);
}

// One rollover turns three consecutive days into a run that passes through a leap day, checked in
// GPX, in RMC's ddmmyy field and through ShiftRecordDate directly.
TEST_F(TrackSplitTest, RolloverLandsOnTheLeapDayInEveryFormat) {
  // 2008-07-14, 15 and 16 become 2028-02-28, 29 and 03-01.
  const std::vector<DatalogRecord> records = {At(2008, 7, 14, 12, 0, 0), At(2008, 7, 15, 12, 0, 0),
                                              At(2008, 7, 16, 12, 0, 0)};
  const std::string gpx = ReadFile(Convert(records, "gpx", {}, 1)[0].path);
  for (const char* day : {"2028-02-28T12:00:00.000Z", "2028-02-29T12:00:00.000Z", "2028-03-01T12:00:00.000Z"})
    EXPECT_NE(gpx.find(day), std::string::npos) << day;
  // RMC carries the date as ddmmyy.
  WriteFile(Path("trip.txt"), FileText(records));
  ConvertRequest request;
  request.source = Path("trip.txt");
  request.target = Path("trip.nmea");
  request.sentences = kSentenceRMC;
  request.weekRollovers = 1;
  Conversion conversion;
  ASSERT_EQ(conversion.Prepare(request, nullptr), Conversion::kReady);
  EXPECT_EQ(conversion.Run(0, {}), 3);
  EXPECT_TRUE(conversion.Close());
  const std::string nmea = ReadFile(request.target);
  for (const char* date : {",280228,", ",290228,", ",010328,"}) EXPECT_NE(nmea.find(date), std::string::npos) << date;
  DatalogRecord r = records[1];
  ASSERT_TRUE(ShiftRecordDate(&r, kWeekRolloverDays));
  EXPECT_EQ(r.year, 28);
  EXPECT_EQ(r.month, 2);
  EXPECT_EQ(r.day, 29);
  // Two rollovers move the dates by 14336 days; the track's end property shows the shifted date.
  const std::string json = ReadFile(Convert(records, "geojson", {}, 2)[0].path);
  // Two rollovers: 2048 weeks (14336 days) after 2008-07-16 is 2047-10-16.
  EXPECT_NE(json.find("\"end\":\"2047-10-16T12:00:00.000Z\""), std::string::npos) << json;
}

// A day met again after another day is written to a new part with a "-2" suffix rather than added
// to the first file.
TEST_F(TrackSplitTest, ADayMetAgainGetsAFileOfItsOwn) {
  const std::vector<DatalogRecord> records = {At(2026, 12, 6, 10, 0, 0), At(2026, 12, 7, 10, 0, 0),
                                              At(2026, 12, 6, 11, 0, 0)};
  EXPECT_EQ(Names(Convert(records, "csv", Day())),
            (std::vector<std::string>{"trip-2026-12-06.csv:1", "trip-2026-12-07.csv:1", "trip-2026-12-06-2.csv:1"}));
}

// The day part of target trip.txt has the same name as the source, so Run writes nothing, Close
// fails with the write failure message, and the source stays unchanged.
TEST_F(TrackSplitTest, APartNamedLikeTheSourceIsRefusedAndTheSourceKept) {
  const std::vector<DatalogRecord> records = {At(2026, 12, 6, 10, 0, 0), At(2026, 12, 6, 10, 0, 1)};
  const std::string source = Path("trip-2026-12-06.txt");
  WriteFile(source, FileText(records));
  ConvertRequest r;
  r.source = source;
  r.target = Path("trip.txt");
  r.format = FindTrackFormat("csv");
  r.split = Day();
  Conversion conversion;
  ASSERT_EQ(conversion.Prepare(r, nullptr), Conversion::kReady);
  EXPECT_EQ(conversion.Run(0, {}), 0);
  EXPECT_FALSE(conversion.Close());
  EXPECT_STREQ(conversion.WriteFailure(), "Target file name can not be the same with source file name");
  EXPECT_EQ(ReadFile(source), FileText(records));
}

// CheckRequest accepts a gap of 1 to 1440 minutes (one day), 0 to 3 rollovers and a known format.
TEST_F(TrackSplitTest, RequestsOutOfRangeAreRefused) {
  ConvertRequest r;
  r.source = Path("trip.txt");
  r.target = Path("trip.csv");
  r.format = FindTrackFormat("csv");
  r.split = Gap(0);
  EXPECT_STREQ(CheckRequest(r), "The gap must be 1 to 1440 minutes");
  r.split = Gap(1441);
  EXPECT_STREQ(CheckRequest(r), "The gap must be 1 to 1440 minutes");
  r.split = Gap(1440);
  EXPECT_EQ(CheckRequest(r), nullptr);
  r.weekRollovers = 4;
  EXPECT_STREQ(CheckRequest(r), "The week rollover must be 0 to 3");
  r.weekRollovers = 3;
  r.format = nullptr;
  EXPECT_STREQ(CheckRequest(r), "Unknown file format");
  // The folder of split parts must exist before anything is read.
  WriteFile(r.source, FileText({At(2026, 12, 6, 10, 0, 0)}));
  r.format = FindTrackFormat("csv");
  r.target = Path("missing/trip.csv");
  r.split = Day();
  Conversion conversion;
  const char* message = nullptr;
  EXPECT_EQ(conversion.Prepare(r, &message), Conversion::kFailed);
  EXPECT_STREQ(message, "Failed to open file");
}

// Day numbers count from the Unix epoch, which is day 0; the loop round-trips every day a year
// offset of 0 to 255 can hold.
TEST(RecordTime, CalendarAgainstKnownDays) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(DaysFromCivil(2026, 12, 8), 20795);
  EXPECT_EQ(DaysFromCivil(2255, 12, 31), 104458);
  // Every day from 2000 to 2255 round-trips and follows the one before.
  int year = 0, month = 0, day = 0;
  long previous = DaysFromCivil(2000, 1, 1) - 1;
  for (long d = DaysFromCivil(2000, 1, 1); d <= DaysFromCivil(2255, 12, 31); ++d) {
    CivilFromDays(d, &year, &month, &day);
    ASSERT_EQ(DaysFromCivil(year, month, day), d);
    ASSERT_EQ(d, previous + 1);
    previous = d;
  }
  long long millis = 0;
  // Thirty years from the epoch is 10957 days, times 86400000 ms, plus 250 ms: 946684800250.
  ASSERT_TRUE(RecordUtcMillis(At(1970 + 30, 1, 1, 0, 0, 0.25f), &millis));
  EXPECT_EQ(millis, 946684800250LL);
}

// A shift changes only the date. A result whose year would pass 2255 is refused, as is a date that
// does not exist, and a refused record keeps its original fields.
TEST(RecordTime, ShiftKeepsTheTimeAndRefusesWhatTheYearCannotHold) {
  DatalogRecord r = At(2006, 3, 1, 7, 8, 9.5f);
  ASSERT_TRUE(ShiftRecordDate(&r, kWeekRolloverDays));
  EXPECT_EQ(r.year, 25);
  EXPECT_EQ(r.month, 10);
  EXPECT_EQ(r.day, 15);
  EXPECT_EQ(r.hour, 7);
  EXPECT_EQ(r.second, 9.5f);
  r = At(2250, 1, 1, 0, 0, 0);
  EXPECT_FALSE(ShiftRecordDate(&r, kWeekRolloverDays));
  EXPECT_EQ(r.year, 250);
  r = At(2026, 2, 30, 0, 0, 0);  // no such day
  EXPECT_FALSE(ShiftRecordDate(&r, kWeekRolloverDays));
  EXPECT_EQ(r.day, 30);
}

// The suffix goes before the extension of the file name only: a dot in a folder name or the
// leading dot of a hidden file is not treated as an extension.
TEST(PartFileNames, BeforeTheExtensionOfTheFileOnly) {
  EXPECT_EQ(PartFileName("trip.csv", "2026-12-08"), "trip-2026-12-08.csv");
  EXPECT_EQ(PartFileName("/a.b/trip", "1"), "/a.b/trip-1");
  EXPECT_EQ(PartFileName("/data/.hidden", "1"), "/data/.hidden-1");
  EXPECT_EQ(PartFileName("/data/trip.2026.gpx", "3"), "/data/trip.2026-3.gpx");
}

}  // namespace
