/*
 * Tests the Conversion engine directly, without the command line, always in the order Prepare,
 * Run, Close. The fixture writes a datalog source with a chosen size, event bits and announced
 * count, and aims a ConvertRequest at the default target name. Prepare returns kReady, kFailed
 * with a message, or kNothing. Run returns the records handled and reports through the
 * ConvertHooks callbacks, and Counts and CountLineMessage are read after Run. Close returns
 * whether the target was finished. CheckRequest, CompleteText and DefaultTargetName are tested on
 * their own.
 */
#include <datalog/conversion.h>
#include <datalog/datalog_texts.h>
#include <datalog/nmea_sentences.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

using namespace datalog;
using namespace datalog_test;

namespace {

class ConversionTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (root_.path() / name).string(); }

  // A source of `count` records whose events are `events` (0: the sample's).
  std::string Source(int count, int events = 0, int announced = -1) {
    std::vector<DatalogRecord> records;
    for (int i = 0; i < count; ++i) {
      records.push_back(SampleRecord(i));
      if (events) records.back().eventType = static_cast<uint8_t>(events);
    }
    // Every call writes the same trip.txt, so a later source replaces an earlier one.
    const std::string path = Path("trip.txt");
    // announced is passed through to FileText as the count line; the default -1 leaves the count
    // line to FileText.
    WriteFile(path, FileText(records, announced));
    return path;
  }

  ConvertRequest Request(const std::string& source, unsigned sentences, const TrackFormat& format = NmeaFormat()) {
    ConvertRequest r;
    r.source = source;
    // The target takes the source's name with the format's extension, for example trip.txt becomes
    // trip.nmea.
    r.target = DefaultTargetName(source, format);
    // Only a pointer to format is kept, so the format object must outlive the request.
    r.format = &format;
    r.sentences = sentences;
    return r;
  }

  // Prepare, run and close; the count handled, or -1 when not prepared.
  int Convert(const ConvertRequest& request, const ConvertHooks& hooks = {}, bool* complete = nullptr) {
    Conversion conversion;
    const char* message = nullptr;
    // The message from Prepare is not used here; tests that check messages call Prepare
    // themselves.
    if (conversion.Prepare(request, &message) != Conversion::kReady) return -1;
    const int handled = conversion.Run(0, hooks);
    // Close runs even after a stopped run, and its result tells whether the target was finished.
    const bool ok = conversion.Close();
    if (complete) *complete = ok;
    return handled;
  }

  TempRoot root_;
};

TEST_F(ConversionTest, TenRecordsWithOnlyGgaGiveTwentyCrLfLines) {
  // Choosing GGA alone still writes a GSA before each GGA, so 10 records give 20 lines.
  const auto request = Request(Source(10), kSentenceGGA);
  EXPECT_EQ(request.target, Path("trip.nmea"));
  bool complete = false;
  EXPECT_EQ(Convert(request, {}, &complete), 10);
  EXPECT_TRUE(complete);
  const std::string text = ReadFile(request.target);
  size_t lines = 0;
  // Each line must end in CRLF with no bare LF inside it, and the lines alternate GSA, GGA.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.substr(0, 6), lines % 2 == 0 ? "$GPGSA" : "$GPGGA") << lines;
    ++lines;
    at = end + 2;
  }
  EXPECT_EQ(lines, 20u);
  EXPECT_EQ(CompleteText(10), "Complete: 10 records");
}

TEST_F(ConversionTest, AllSentencesInOrderForEveryRecord) {
  const auto request = Request(Source(3), kSentencesAll);
  EXPECT_EQ(Convert(request), 3);
  std::string expected;
  for (int i = 0; i < 3; ++i) {
    DatalogRecord r;
    // What the file holds: six decimals of each field.
    DatalogReader reader;
    // A fresh reader for each i re-reads the first i + 1 records, so r is record i as parsed back
    // from the file, not the in-memory sample.
    ASSERT_TRUE(reader.Open(request.source));
    reader.ReadHeader();
    for (int k = 0; k <= i; ++k) reader.ReadRecord(&r);
    // AppendSentences with a CRLF separator builds exactly what the conversion must write.
    AppendSentences(r, kSentencesAll, "\r\n", &expected);
  }
  EXPECT_EQ(ReadFile(request.target), expected);
}

TEST_F(ConversionTest, FilterWithoutMatchesWritesNothingButCountsAll) {
  const auto request = [&] {
    // The records carry the time and speeding bits, so a distance filter matches none of them.
    auto r = Request(Source(6, kEventTime | kEventSpeeding), kSentencesAll);
    r.filter.dataType = kDataDistance;
    return r;
  }();
  Conversion conversion;
  ASSERT_EQ(conversion.Prepare(request, nullptr), Conversion::kReady);
  EXPECT_EQ(conversion.Run(0, {}), 6);
  EXPECT_EQ(conversion.Counts().written, 0);
  conversion.Close();
  // Close leaves an existing but empty target, while Run still counts all 6 records read.
  EXPECT_TRUE(std::filesystem::exists(request.target));
  EXPECT_EQ(ReadFile(request.target), "");
}

// The count is what the target holds: the record in hand at the stop was
// written, so it is counted.
TEST_F(ConversionTest, StopDuringTheThirdRecordCountsTheThreeInTheTarget) {
  const auto request = Request(Source(8), kSentenceGGA);
  int records = 0;
  bool stop = false;
  ConvertHooks hooks;
  // Each record moves the bar; Stop comes while the third is in hand.
  hooks.progress = [&](int) { stop = ++records == 3; };
  // keepGoing then reports false and the run ends with that third record, so Run returns 3.
  hooks.keepGoing = [&] { return !stop; };
  Conversion conversion;
  ASSERT_EQ(conversion.Prepare(request, nullptr), Conversion::kReady);
  EXPECT_EQ(conversion.Run(0, hooks), 3);
  EXPECT_TRUE(conversion.Counts().stopped);
  EXPECT_EQ(conversion.Counts().written, 3);
  EXPECT_EQ(conversion.CountLineMessage(), "");  // a stopped run cannot tell
  conversion.Close();
  const std::string text = ReadFile(request.target);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);  // GSA and GGA of three records
}

TEST_F(ConversionTest, ProgressIsPostedOnlyWhenItChanges) {
  // With 250 records the percentage changes every 2.5 records.
  const auto request = Request(Source(250), kSentenceGGA);
  std::vector<int> posted;
  ConvertHooks hooks;
  hooks.progress = [&](int percent) { posted.push_back(percent); };
  int beforeRecord = 0;
  hooks.beforeRecord = [&] { ++beforeRecord; };
  EXPECT_EQ(Convert(request, hooks), 250);
  // Each percentage is posted once, so exactly the 100 values from 1 to 100 arrive in rising
  // order, and beforeRecord runs at least once per record.
  ASSERT_EQ(posted.size(), 100u);
  EXPECT_EQ(posted.front(), 1);  // 3 x 100 / 250
  EXPECT_EQ(posted.back(), 100);
  EXPECT_TRUE(std::is_sorted(posted.begin(), posted.end()));
  EXPECT_GE(beforeRecord, 250);
}

TEST_F(ConversionTest, CountLineThatSaysTooFewOrTooMany) {
  // Records beyond the announced count are still converted; a count above
  // the records ends at the last one. Either way the count line is named.
  Conversion conversion;
  // A count line of 2 over 5 records: all 5 are still converted and the mismatch is named.
  ASSERT_EQ(conversion.Prepare(Request(Source(5, 0, 2), kSentenceGGA), nullptr), Conversion::kReady);
  EXPECT_EQ(conversion.Run(0, {}), 5);
  EXPECT_EQ(conversion.CountLineMessage(), "The count line of the file says 2 records, but it holds 5");
  conversion.Close();
  std::vector<int> posted;
  ConvertHooks hooks;
  hooks.progress = [&](int percent) { posted.push_back(percent); };
  // A count line of 10 over 5 records: progress is measured against the announced count.
  EXPECT_EQ(Convert(Request(Source(5, 0, 10), kSentenceGGA), hooks), 5);
  // 5 x 100 / 10 = 50, so the bar stops at 50.
  EXPECT_EQ(posted.back(), 50);
  // The same Conversion object is reused after Close; a correct count line gives an empty message.
  ASSERT_EQ(conversion.Prepare(Request(Source(5), kSentenceGGA), nullptr), Conversion::kReady);
  conversion.Run(0, {});
  EXPECT_EQ(conversion.CountLineMessage(), "");
  conversion.Close();
}

// A count line of 0 over records, or one that is no count at all: the
// records are converted, and the count line is named.
TEST_F(ConversionTest, CountLineOfZeroOrNoCountStillConvertsTheRecords) {
  Conversion conversion;
  // A count line of 0 over 100 records.
  const auto zero = Request(Source(100, 0, 0), kSentenceGGA);
  ASSERT_EQ(conversion.Prepare(zero, nullptr), Conversion::kReady);
  EXPECT_EQ(conversion.Run(0, {}), 100);
  EXPECT_EQ(conversion.CountLineMessage(), "The count line of the file says 0 records, but it holds 100");
  EXPECT_TRUE(conversion.Close());
  const std::string text = ReadFile(zero.target);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 200);

  // A negative value, or one too large, in place of the count is no count at all: the message
  // changes form, but all 100 records still convert.
  for (const char* number : {"-000100", "99999999999999"}) {
    std::string file = ReadFile(zero.source);
    // The count line is found by the six zeros that announced 0 wrote.
    file.replace(file.find("000000"), 6, number);
    WriteFile(zero.source, file);
    ASSERT_EQ(conversion.Prepare(zero, nullptr), Conversion::kReady) << number;
    EXPECT_EQ(conversion.Run(0, {}), 100) << number;
    EXPECT_EQ(conversion.CountLineMessage(), "The count line of the file is no count, but it holds 100 records");
    conversion.Close();
    // Restoring the zeros lets the next value be placed the same way.
    file.replace(file.find(number), std::strlen(number), "000000");
    WriteFile(zero.source, file);
  }
}

// A record whose position is off the globe is read and counted, but stays
// out of the track; an unreadable block is skipped and counted; no record
// after either is lost.
TEST_F(ConversionTest, OddAndUnreadableRecordsCostThemselvesAlone) {
  std::vector<DatalogRecord> records;
  for (int i = 0; i < 200; ++i) records.push_back(SampleRecord(i));
  // Latitude 95 and a NaN longitude put the position off the globe.
  records[10].latitude = 95.0;
  records[20].longitude = std::nan("");
  records[30].altitude = std::numeric_limits<float>::infinity();  // the position is fine
  std::string text = FileText(records);
  const size_t block = text.find("Record: 41\n");
  // Renaming a field in block 41 makes that block unreadable.
  text.replace(text.find("Hour:", block), 5, "Hours:");  // unreadable
  WriteFile(Path("trip.txt"), text);
  // The check is repeated for every track format; each writes trip.<extension> beside the source,
  // and the GPX file is inspected afterwards.
  for (const TrackFormat& format : TrackFormats()) {
    Conversion conversion;
    ASSERT_EQ(conversion.Prepare(Request(Path("trip.txt"), kSentenceGGA, format), nullptr), Conversion::kReady);
    EXPECT_EQ(conversion.Run(0, {}), 200);
    const ConvertCounts counts = conversion.Counts();
    // 200 handled, minus 2 bad positions and 1 unreadable block, leaves 197 written. The infinite
    // altitude does not exclude its record.
    EXPECT_EQ(counts.written, 197);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(CompleteText(counts.records, counts.written, counts.skipped),
              "Complete: 200 records, 197 written, 1 unreadable record skipped");
    EXPECT_EQ(conversion.CountLineMessage(), "");  // 200 blocks, as the count line says
    EXPECT_TRUE(conversion.Close());
  }
  const std::string gpx = ReadFile(Path("trip.gpx"));
  // No point from the bad latitude or the NaN longitude reached the GPX.
  EXPECT_EQ(gpx.find("lat=\"95"), std::string::npos);
  EXPECT_EQ(gpx.find("nan"), std::string::npos);
  size_t points = 0;
  for (size_t at = gpx.find("<trkpt"); at != std::string::npos; at = gpx.find("<trkpt", at + 1)) ++points;
  EXPECT_EQ(points, 197u);
}

// The written count appears only when it differs from the records, and the skipped count only when
// it is nonzero, with "record" singular for 1.
TEST(CompleteTexts, WrittenAndSkippedOnlyWhenThereIsSomethingToSay) {
  EXPECT_EQ(CompleteText(3000, 3000, 0), "Complete: 3000 records");
  EXPECT_EQ(CompleteText(3000, 2857, 0), "Complete: 3000 records, 2857 written");
  EXPECT_EQ(CompleteText(200, 199, 1), "Complete: 200 records, 199 written, 1 unreadable record skipped");
  EXPECT_EQ(CompleteText(200, 197, 3), "Complete: 200 records, 197 written, 3 unreadable records skipped");
}

// CheckRequest returns the message of the first rule that fails, or nullptr when all rules pass.
// The rules are checked in order: empty target, target equal to source, no sentences, filter type.
TEST_F(ConversionTest, RequestChecksInTheirOrder) {
  ConvertRequest r = Request(Source(2), 0);
  r.target = "";
  EXPECT_STREQ(CheckRequest(r), "Please input file name");
  r.target = r.source;
  EXPECT_STREQ(CheckRequest(r), "Target file name can not be the same with source file name");
  r.target = Path("out.nmea");
  EXPECT_STREQ(CheckRequest(r), "Choose at least one NMEA sentence");
  r.format = FindTrackFormat("gpx");  // GPX carries no sentences
  EXPECT_EQ(CheckRequest(r), nullptr);
  // A data type of 9 is refused as an incorrect filter type.
  r.filter.dataType = 9;
  EXPECT_STREQ(CheckRequest(r), "Filter type is incorrect");
}

// Each failure leaves Prepare returning kFailed and setting the message.
TEST_F(ConversionTest, PrepareReportsFilesThatCannotBeUsed) {
  Conversion conversion;
  const char* message = nullptr;
  ConvertRequest r = Request(Path("missing.txt"), kSentencesAll);
  EXPECT_EQ(conversion.Prepare(r, &message), Conversion::kFailed);
  EXPECT_STREQ(message, "Failed to open the source file");

  // A "Datalog:" header is refused as the wrong format.
  WriteFile(Path("bad.txt"), "Datalog:\n");
  r = Request(Path("bad.txt"), kSentencesAll);
  EXPECT_EQ(conversion.Prepare(r, &message), Conversion::kFailed);
  EXPECT_STREQ(message, "Source file format is incorrect");

  r = Request(Source(2), kSentencesAll);
  // A target in a folder that does not exist cannot be opened.
  r.target = Path("no/such/folder/out.nmea");
  EXPECT_EQ(conversion.Prepare(r, &message), Conversion::kFailed);
  EXPECT_STREQ(message, "Failed to open file");
}

TEST_F(ConversionTest, AnotherNameOfTheSourceIsRefusedAndTheSourceKept) {
  const std::string source = Source(3);
  const std::string before = ReadFile(source);
  std::filesystem::create_symlink(source, Path("link.txt"));
  // The same-file check goes by the file itself, not by its spelling: a path through "/./" and a
  // symlink are both refused.
  for (const std::string& target : {root_.path().string() + "/./trip.txt", Path("link.txt")}) {
    ConvertRequest r = Request(source, kSentencesAll);
    r.target = target;
    Conversion conversion;
    const char* message = nullptr;
    EXPECT_EQ(conversion.Prepare(r, &message), Conversion::kFailed) << target;
    EXPECT_STREQ(message, "Target file name can not be the same with source file name");
  }
  // The source is left exactly as it was.
  EXPECT_EQ(ReadFile(source), before);
}

TEST_F(ConversionTest, EmptyLogDoesNothingAndSaysNothing) {
  const auto r = Request(Source(0), kSentencesAll);
  Conversion conversion;
  const char* message = "untouched";
  // An empty log gives kNothing and sets the message to nullptr, overwriting the test's sentinel.
  EXPECT_EQ(conversion.Prepare(r, &message), Conversion::kNothing);
  EXPECT_EQ(message, nullptr);
  EXPECT_FALSE(std::filesystem::exists(r.target));
}

TEST_F(ConversionTest, FullDiskIsAFailureNotACompletion) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ConvertRequest r = Request(Source(3000), kSentencesAll);
  r.target = "/dev/full";
  bool complete = true;
  // A failed write makes Close return false, and the run handles fewer than all 3000 records.
  const int handled = Convert(r, {}, &complete);
  EXPECT_FALSE(complete);
  EXPECT_LT(handled, 3000);
}

// Only the last extension of the file name is replaced. A dot in a folder name is left alone, and
// a name with no extension gets one appended.
TEST(TargetNames, ExtensionOfTheFileOnly) {
  EXPECT_EQ(DefaultTargetName("trip.txt", NmeaFormat()), "trip.nmea");
  EXPECT_EQ(DefaultTargetName("/data/trip.2026.txt", *FindTrackFormat("gpx")), "/data/trip.2026.gpx");
  EXPECT_EQ(DefaultTargetName("/data/logs.d/trip", *FindTrackFormat("kml")), "/data/logs.d/trip.kml");
  EXPECT_EQ(DefaultTargetName("trip.txt", *FindTrackFormat("geojson")), "trip.geojson");
}

}  // namespace
