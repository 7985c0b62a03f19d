#include <datalog/datalog_reader.h>
#include <datalog/datalog_texts.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using datalog::DatalogReader;
using datalog::DatalogRecord;
using namespace datalog_test;

namespace {

class ReaderTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text, const char* name = "log.txt") {
    const std::string path = (root_.path() / name).string();
    WriteFile(path, text);
    return path;
  }
  // Opens the text and reads its header; the count or -1.
  int OpenHeader(const std::string& text, const char** message = nullptr) {
    EXPECT_TRUE(reader_.Open(Write(text)));
    return reader_.ReadHeader(message);
  }
  std::vector<DatalogRecord> ReadAll() {
    std::vector<DatalogRecord> records;
    DatalogRecord r;
    while (reader_.ReadRecord(&r)) records.push_back(r);
    return records;
  }

  TempRoot root_;
  DatalogReader reader_;
};

TEST_F(ReaderTest, HeaderGivesTheCountWithLeadingZeros) {
  const char* message = "untouched";
  EXPECT_EQ(OpenHeader(HeaderText(12), &message), 12);
  EXPECT_EQ(message, nullptr);
}

TEST_F(ReaderTest, HeaderRefusesAnotherFirstWord) {
  std::string text = HeaderText(3);
  text.replace(0, 9, "Datalog:");
  const char* message = nullptr;
  EXPECT_EQ(OpenHeader(text, &message), -1);
  EXPECT_STREQ(message, "Source file format is incorrect");
}

TEST_F(ReaderTest, HeaderCutShortOrWithoutCountFailsToRead) {
  const std::string full = HeaderText(3);
  // Every cut before the second separator line is an incomplete header.
  for (const size_t cut : {size_t{0}, size_t{10}, full.find("About"), full.find("====")}) {
    const char* message = nullptr;
    EXPECT_EQ(OpenHeader(full.substr(0, cut), &message), -1) << cut;
    EXPECT_STREQ(message, "Failed to read file") << cut;
  }
  std::string unlabelled = full;
  unlabelled.replace(unlabelled.find("About total"), 11, "Roughly");
  const char* message = nullptr;
  EXPECT_EQ(OpenHeader(unlabelled, &message), -1);
  EXPECT_STREQ(message, "Failed to read file");
}

// A count line whose number is no count does not hide the records: the
// reader says so and reads them.
TEST_F(ReaderTest, CountLineThatIsNoCountStillGivesTheRecords) {
  std::vector<DatalogRecord> in;
  for (int i = 0; i < 3; ++i) in.push_back(SampleRecord(i));
  for (const char* number : {"-3", "lots", "99999999999", "99999999999999999999999"}) {
    std::string text = FileText(in);
    text.replace(text.find("000003"), 6, number);
    const char* message = "untouched";
    EXPECT_EQ(OpenHeader(text, &message), 0) << number;
    EXPECT_EQ(message, nullptr) << number;
    EXPECT_FALSE(reader_.CountLineValid()) << number;
    EXPECT_EQ(ReadAll().size(), 3u) << number;
    reader_.Close();
  }
  OpenHeader(FileText(in));
  EXPECT_TRUE(reader_.CountLineValid());
}

// An earlier download wrote a receiver's name with a line feed as it was.
TEST_F(ReaderTest, DeviceNameOverSeveralLinesIsStillTheHeader) {
  std::vector<DatalogRecord> in = {SampleRecord(1), SampleRecord(2)};
  std::string text = FileText(in);
  text.replace(text.find("GPS Logger"), 10, "AB\nCD\r\nEF");
  EXPECT_EQ(OpenHeader(text), 2);
  EXPECT_EQ(ReadAll().size(), 2u);
}

// Nothing but zero bytes (a device that never ends) is no datalog, said at
// once rather than after the end that never comes.
TEST_F(ReaderTest, ZeroBytesAreRefusedAtTheFirstLine) {
  std::FILE* zero = std::fopen("/dev/zero", "rb");
  ASSERT_NE(zero, nullptr);
  reader_.Attach(zero);
  const char* message = nullptr;
  EXPECT_EQ(reader_.ReadHeader(&message), -1);
  EXPECT_STREQ(message, "Source file format is incorrect");
  std::fclose(zero);
}

TEST_F(ReaderTest, ZeroCountIsNotAnError) {
  const char* message = "untouched";
  EXPECT_EQ(OpenHeader(HeaderText(0), &message), 0);
  EXPECT_EQ(message, nullptr);
}

TEST_F(ReaderTest, RecordFieldsComeBackAsWritten) {
  DatalogRecord in = SampleRecord(17);
  in.latitude = -33.123457;
  in.longitude = 151.987654;
  OpenHeader(FileText({in}));
  DatalogRecord out;
  ASSERT_EQ(reader_.ReadRecord(&out), 1);
  EXPECT_EQ(out.year, 4);  // "Year: 2004"
  EXPECT_EQ(out.month, in.month);
  EXPECT_EQ(out.day, in.day);
  EXPECT_EQ(out.hour, in.hour);
  EXPECT_EQ(out.minute, in.minute);
  EXPECT_EQ(out.eventType, in.eventType);
  EXPECT_EQ(out.satellites, in.satellites);
  EXPECT_FLOAT_EQ(out.second, in.second);
  EXPECT_FLOAT_EQ(out.altitude, in.altitude);
  EXPECT_FLOAT_EQ(out.pdop, in.pdop);
  EXPECT_FLOAT_EQ(out.hdop, in.hdop);
  EXPECT_FLOAT_EQ(out.speed, in.speed);
  EXPECT_FLOAT_EQ(out.direction, in.direction);
  // Full precision: exactly the six decimals of the file, not a float's
  // approximation of them (which is off by up to a metre).
  EXPECT_EQ(out.latitude, -33.123457);
  EXPECT_EQ(out.longitude, 151.987654);
  EXPECT_NE(out.longitude, static_cast<double>(151.987654f));
  EXPECT_EQ(reader_.ReadRecord(&out), 0);  // the trailer is no record
}

TEST_F(ReaderTest, WindowsLineEndsAndByteOrderMarkReadAsOurOwn) {
  std::vector<DatalogRecord> in;
  for (int i = 0; i < 5; ++i) in.push_back(SampleRecord(i * 11));
  const std::string unix = FileText(in);
  ASSERT_EQ(OpenHeader(unix), 5);
  const auto expected = ReadAll();
  ASSERT_EQ(expected.size(), 5u);
  for (const std::string& text : {WithCrLf(unix), "\xEF\xBB\xBF" + WithCrLf(unix)}) {
    DatalogReader other;
    ASSERT_TRUE(other.Open(Write(text, "crlf.txt")));
    ASSERT_EQ(other.ReadHeader(), 5);
    DatalogRecord r;
    for (const auto& e : expected) {
      ASSERT_EQ(other.ReadRecord(&r), 1);
      EXPECT_EQ(std::memcmp(&r, &e, sizeof r), 0);
    }
    EXPECT_EQ(other.ReadRecord(&r), 0);
  }
}

TEST_F(ReaderTest, CountThatLiesNeitherOverrunsNorLosesRecords) {
  std::vector<DatalogRecord> in;
  for (int i = 0; i < 4; ++i) in.push_back(SampleRecord(i));
  EXPECT_EQ(OpenHeader(FileText(in, 2)), 2);
  EXPECT_EQ(ReadAll().size(), 4u);
  reader_.Close();
  EXPECT_EQ(OpenHeader(FileText(in, 900)), 900);
  EXPECT_EQ(ReadAll().size(), 4u);
}

// Each damage costs the damaged block alone: it is counted, and the reading
// goes on at the next record.
TEST_F(ReaderTest, DamagedBlockIsSkippedAloneAndCounted) {
  struct Damage {
    const char* what;
    const char* line;        // the line of record 3 to replace
    std::string replacement;  // empty: remove the line
  };
  const std::vector<Damage> damages = {
      {"missing field", "Day: 6\n", ""},
      {"overlong line", "Day: 6\n", "Day: 6" + std::string(100000, ' ') + "\n"},
      {"overlong number", "Day: 6\n", "Day: " + std::string(5000, '6') + "\n"},
      {"year before 2000", "Year: 2004\n", "Year: 1999\n"},
      {"year past the byte", "Year: 2004\n", "Year: 2256\n"},
      {"satellites past the byte", "Satellite No: ", "Satellite No: 256\n"},
      {"negative event", "Event Type: ", "Event Type: -1\n"},
      {"float past its range", "Altitude: ", "Altitude: 1e39\n"},
      {"trailing garbage", "Month: 5\n", "Month: 5 and more\n"},
      {"wrong label", "Hour: ", "Hours: 9\n"},
      {"record line without number", "Record: 3\n", "Record: three\n"},
      {"record line lost", "Record: 3\n", "Recxrd: 3\n"},
      {"last field and separator lost", "Direction: ", ""},
      {"binary junk", "Second: ", std::string("\0\1\xff\n", 4)},
  };
  std::vector<DatalogRecord> in;
  for (int i = 0; i < 5; ++i) in.push_back(SampleRecord(i));
  for (const auto& damage : damages) {
    std::string text = FileText(in);
    const size_t third = text.find("Record: 3\n");
    const size_t at = text.find(damage.line, third);
    ASSERT_NE(at, std::string::npos) << damage.what;
    const size_t end = text.find('\n', at + std::strlen(damage.line) - 1) + 1;
    // Without its last field and separator, record 4 follows record 3's
    // fields at once.
    const bool withSeparator = std::string(damage.line) == "Direction: ";
    text.replace(at, (withSeparator ? text.find('\n', end) + 1 : end) - at, damage.replacement);
    DatalogReader reader;
    ASSERT_TRUE(reader.Open(Write(text, "damaged.txt")));
    ASSERT_EQ(reader.ReadHeader(), 5) << damage.what;
    DatalogRecord r;
    std::vector<int> seconds;
    while (reader.ReadRecord(&r)) seconds.push_back(int(r.second));
    // Records 1, 2, 4 and 5 (seconds 0, 1, 3, 4): none after the damage lost.
    EXPECT_EQ(seconds, (std::vector<int>{0, 1, 3, 4})) << damage.what;
    EXPECT_EQ(reader.Skipped(), 1) << damage.what;
  }
}

TEST_F(ReaderTest, CutFileKeepsItsWholeRecordsAndCountsTheCutOne) {
  std::vector<DatalogRecord> in;
  for (int i = 0; i < 3; ++i) in.push_back(SampleRecord(i));
  std::string text = FileText(in);
  text.resize(text.find("Latitude:", text.find("Record: 3")));
  OpenHeader(text);
  EXPECT_EQ(ReadAll().size(), 2u);
  EXPECT_EQ(reader_.Skipped(), 1);
  // The trailer and the separators alone are no damage.
  reader_.Close();
  OpenHeader(FileText(in));
  EXPECT_EQ(ReadAll().size(), 3u);
  EXPECT_EQ(reader_.Skipped(), 0);
}

// A stop asked for while the reader passes over input ends it there, also
// on a source that never ends.
TEST_F(ReaderTest, StopRequestEndsTheReadingOfAnEndlessSource) {
  std::FILE* zero = std::fopen("/dev/zero", "rb");
  ASSERT_NE(zero, nullptr);
  reader_.Attach(zero);
  int asked = 0;
  reader_.SetStopCheck([&] { return ++asked > 50; });
  DatalogRecord r;
  // Zero bytes are one endless line: without the stop this never returns.
  EXPECT_EQ(reader_.ReadRecord(&r), 0);
  EXPECT_TRUE(reader_.Stopped());
  EXPECT_EQ(reader_.Skipped(), 0);  // what a stop cut short is no damage
  std::fclose(zero);
}

TEST_F(ReaderTest, LastRecordWithoutSeparatorIsWhole) {
  std::string text = HeaderText(2) + RecordText(1, SampleRecord(1)) + RecordText(2, SampleRecord(2));
  text.resize(text.rfind("====="));
  OpenHeader(text);
  EXPECT_EQ(ReadAll().size(), 2u);
}

TEST_F(ReaderTest, RecordLinesAcrossTheReadBuffer) {
  // Enough records that lines straddle the reader's 64 KiB buffer.
  std::vector<DatalogRecord> in;
  for (int i = 0; i < 400; ++i) in.push_back(SampleRecord(i));
  OpenHeader(FileText(in));
  const auto out = ReadAll();
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_NEAR(out[i].latitude, in[i].latitude, 5e-7) << i;
    EXPECT_EQ(out[i].satellites, in[i].satellites) << i;
  }
}

TEST(FieldParse, LabelsSignsAndSpaces) {
  long long i = 0;
  double d = 0;
  EXPECT_TRUE(datalog::ParseIntField("  Hour:   +7  ", "Hour:", &i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(datalog::ParseDoubleField("Latitude: -0.500000", "Latitude:", &d));
  EXPECT_EQ(d, -0.5);
  EXPECT_FALSE(datalog::ParseIntField("Hour:", "Hour:", &i));
  EXPECT_FALSE(datalog::ParseIntField("Hour: 7.5", "Hour:", &i));
  // The download writes a NaN or an infinity as printf does.
  EXPECT_TRUE(datalog::ParseDoubleField("Latitude: inf", "Latitude:", &d));
  EXPECT_TRUE(std::isinf(d));
  float f = 0;
  EXPECT_TRUE(datalog::ParseFloatField("Altitude: -nan", "Altitude:", &f));
  EXPECT_TRUE(std::isnan(f));
  EXPECT_FALSE(datalog::ParseFloatField("Altitude: nonsense", "Altitude:", &f));
  EXPECT_FALSE(datalog::ParseIntField("Hour: 99999999999999999999999", "Hour:", &i));
}

TEST(ReaderWithoutFile, ReadsNothing) {
  DatalogReader reader;
  DatalogRecord r;
  EXPECT_EQ(reader.ReadRecord(&r), 0);
  EXPECT_FALSE(reader.Open("/nonexistent/dir/log.txt"));
}

}  // namespace
