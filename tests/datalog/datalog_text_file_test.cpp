// The datalog text file against its exact bytes.
#include <datalog/datalog_text_file.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/temp_root.h"
#include "download_fixture.h"

namespace {

using datalog::DatalogRecord;
using datalog::DatalogTextFile;

// A negative longitude and fractional second, altitude and PDOP check sign handling and the six
// decimals in the block.
DatalogRecord Sample() {
  DatalogRecord r;
  r.year = 4;
  r.month = 5;
  r.day = 25;
  r.hour = 7;
  r.minute = 3;
  r.second = 9.5f;
  r.latitude = 25.0478;
  r.longitude = -121.5319;
  r.altitude = 12.25f;
  r.pdop = 1.75f;
  r.hdop = 1.0f;
  r.speed = 3.5f;
  r.direction = 270.0f;
  r.satellites = 8;
  r.eventType = 5;
  return r;
}

TEST(DatalogTextFile, RecordBlockIsExact) {
  // Year byte 4 reads "Year: 2004", every float shows six decimals, the longitude keeps its minus
  // sign, and the block ends with the separator line.
  EXPECT_EQ(datalog::FormatRecordBlock(12, Sample()),
            "Record: 12\nEvent Type: 5\nYear: 2004\nMonth: 5\nDay: 25\nHour: 7\nMinute: 3\n"
            "Second: 9.500000\nLatitude: 25.047800\nLongitude: -121.531900\nAltitude: 12.250000\n"
            "PDOP: 1.750000\nHDOP: 1.000000\nSatellite No: 8\nSpeed(KMs/hr): 3.500000\n"
            "Direction: 270.000000\n=====================\n");
}

TEST(DatalogTextFile, WholeFileWithHeaderCountRewriteAndTrailer) {
  TempRoot root;
  const std::string path = (root.path() / "log.txt").string();
  DatalogTextFile file;
  ASSERT_TRUE(file.Open(path));
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so the header reads "2026/1/2", with no padding in
  // the date or in the time "3:4:5".
  t.tm_year = 126;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  // The header announces 7 records. The later RewriteCount(1) replaces that with "000001", keeping
  // the six-digit width.
  ASSERT_TRUE(file.WriteHeader(t, "GPS-1", 7));
  ASSERT_TRUE(file.WriteRecord(1, Sample()));
  // The order exercised is header, record, Publish, count rewrite, trailer, Close.
  ASSERT_TRUE(file.Publish());
  ASSERT_TRUE(file.RewriteCount(1));
  ASSERT_TRUE(file.WriteTrailer(1, true));
  ASSERT_TRUE(file.Close());
  const std::string expected = "Datalogs:\nDate:  2026/1/2\nTime:  3:4:5\nDevice ID: GPS-1\n"
                               "About total Numbers: 000001\n"
                               "=====================\n=====================\n" +
                               datalog::FormatRecordBlock(1, Sample()) +
                               "Downloaded Nums=1\nDownload All Data\n";
  const std::string got = ReadFile(path);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.find('\r'), std::string::npos);  // LF line ends only
}

TEST(DatalogTextFile, InterruptedTrailerAndEmptyDeviceName) {
  TempRoot root;
  const std::string path = (root.path() / "log.txt").string();
  DatalogTextFile file;
  ASSERT_TRUE(file.Open(path));
  // An empty device name leaves nothing after "Device ID: ", and a count of 0 pads to "000000".
  ASSERT_TRUE(file.WriteHeader(std::tm{}, "", 0));
  ASSERT_TRUE(file.Publish());
  // false writes "Download is interrupted" where a complete download writes "Download All Data".
  ASSERT_TRUE(file.WriteTrailer(0, false));
  ASSERT_TRUE(file.Close());
  const std::string got = ReadFile(path);
  EXPECT_NE(got.find("Device ID: \nAbout total Numbers: 000000\n"), std::string::npos);
  EXPECT_TRUE(got.ends_with("Downloaded Nums=0\nDownload is interrupted\n"));
}

TEST(DatalogTextFile, CountRewriteNeverRunsIntoTheNextLine) {
  TempRoot root;
  const std::string path = (root.path() / "log.txt").string();
  DatalogTextFile file;
  ASSERT_TRUE(file.Open(path));
  // A receiver announcing more than a million records: seven digits.
  ASSERT_TRUE(file.WriteHeader(std::tm{}, "X", 1234567));
  ASSERT_TRUE(file.Publish());
  // The field is seven digits wide here, so 42 is written as "0000042". Eight digits would overrun
  // into the separator line, so that rewrite returns false and the line keeps 0000042.
  ASSERT_TRUE(file.RewriteCount(42));
  EXPECT_FALSE(file.RewriteCount(12345678));  // would not fit: refused, line kept
  ASSERT_TRUE(file.Close());
  const std::string got = ReadFile(path);
  EXPECT_NE(got.find("About total Numbers: 0000042\n=====================\n"), std::string::npos);
}

// Until Publish the old file stays: a new one that never got its first
// record is removed at Close, and nothing is left beside the old one.
TEST(DatalogTextFile, OldFileStaysUntilTheNewOneIsPublished) {
  TempRoot root;
  const std::string path = (root.path() / "log.txt").string();
  WriteFileText(path, "old\n");
  {
    DatalogTextFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.WriteHeader(std::tm{}, "X", 5));
    // Without Publish the written record stays out of sight: the target still reads "old\n", and
    // Close leaves it that way.
    ASSERT_TRUE(file.WriteRecord(1, Sample()));
    EXPECT_EQ(ReadFile(path), "old\n");
    ASSERT_TRUE(file.Close());
  }
  EXPECT_EQ(ReadFile(path), "old\n");
  // No entry with ".part" in its name may remain in the folder after Close.
  for (const auto& entry : std::filesystem::directory_iterator(root.path()))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  // A link to the file stays a link; the file it leads to is replaced.
  std::filesystem::create_symlink(path, root.path() / "link.txt");
  DatalogTextFile file;
  // Opened through the link, the file is written where the link leads, and the link itself
  // survives.
  ASSERT_TRUE(file.Open((root.path() / "link.txt").string()));
  ASSERT_TRUE(file.WriteHeader(std::tm{}, "X", 1));
  ASSERT_TRUE(file.WriteRecord(1, Sample()));
  ASSERT_TRUE(file.Publish());
  ASSERT_TRUE(file.Close());
  EXPECT_TRUE(std::filesystem::is_symlink(root.path() / "link.txt"));
  EXPECT_TRUE(ReadFile(path).starts_with("Datalogs:\n"));
  // RecordsOnDisk still answers after Close, counting the one published record.
  EXPECT_EQ(file.RecordsOnDisk(), 1u);
}

TEST(DatalogTextFile, OpenFailsForAFolderThatIsNotThere) {
  DatalogTextFile file;
  // Open fails when the parent folder is missing, and RewriteCount on a file that never opened
  // returns false.
  EXPECT_FALSE(file.Open("/nonexistent-folder/x/log.txt"));
  EXPECT_FALSE(file.RewriteCount(1));
}

}  // namespace

#include <datalog/cli_commands.h>

namespace {

TEST(DownloadProgressLine, RecordsPercentRateAndTimeLeft) {
  // A 30-character bar with 50 of 200 fills 7 marks (7.5 rounded down). The third argument is
  // elapsed seconds, so 50 in 10.0 gives 5.0 rec/s, and 150 left at that rate gives "00:30". Past
  // the announced count, the bar and percentage stop at full while the count shows 250.
  EXPECT_EQ(datalog::cli::ProgressLine(50, 200, 10.0),
            "[#######.......................] 50/200 records  25 %  5.0 rec/s  00:30 left");
  // Nothing read yet: no rate, no estimate.
  EXPECT_EQ(datalog::cli::ProgressLine(0, 200, 0.0),
            "[..............................] 0/200 records   0 %  0.0 rec/s  --:-- left");
  // More than announced: full bar, nothing left, never a negative time.
  EXPECT_EQ(datalog::cli::ProgressLine(250, 200, 5.0),
            "[##############################] 250/200 records 100 %  50.0 rec/s  --:-- left");
}

}  // namespace
