// The download against what goes wrong: odd records, a name with a line
// feed, short blocks, a receiver that sends nothing, a disk that fills up.
// Each time the file says what is true, and so does the message.
#include <datalog/conversion.h>
#include <datalog/datalog_reader.h>
#include <datalog/datalog_texts.h>
#include <datalog/download.h>
#include <datalog/track_formats.h>

#include "datalog_text.h"
#include "download_fixture.h"

#include <csignal>
#include <filesystem>
#include <limits>
#include <sys/resource.h>

namespace {

using datalog::CDownload;
using datalog::DatalogRecord;

std::vector<DatalogRecord> Track(uint32_t n) {
  std::vector<DatalogRecord> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(TrackRecord(i));
  return out;
}

// Records and skipped blocks as the reader finds them in the file.
struct ReadBack {
  int header = -1;
  std::vector<DatalogRecord> records;
  int skipped = 0;
};

ReadBack ReadBackFile(const std::string& path) {
  ReadBack out;
  datalog::DatalogReader reader;
  if (!reader.Open(path)) return out;
  out.header = reader.ReadHeader();
  DatalogRecord r;
  while (reader.ReadRecord(&r)) out.records.push_back(r);
  out.skipped = reader.Skipped();
  return out;
}

// Nothing of the new file is left beside the target.
void ExpectNoTemporaryFile(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

using DownloadRobustTest = DownloadFixture;

// A NaN, an infinity, a position off the globe and a year byte of 100 are
// written as the reader takes them back; the conversion leaves the records
// without a usable position out of the track, and loses none after them.
TEST_F(DownloadRobustTest, OddRecordsAreWrittenAsTheReaderTakesThemBack) {
  auto records = Track(200);
  records[10].altitude = std::numeric_limits<float>::quiet_NaN();
  records[20].speed = std::numeric_limits<float>::infinity();
  records[30].latitude = 91.5;
  records[40].longitude = -180.25;
  records[50].year = 255;
  StartReceiver(records);
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Downloaded 200 records"});
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("Altitude: nan\n"), std::string::npos);
  EXPECT_NE(text.find("Year: 2255\n"), std::string::npos);
  const ReadBack back = ReadBackFile(path);
  ASSERT_EQ(back.records.size(), 200u);
  EXPECT_EQ(back.skipped, 0);
  for (size_t i = 0; i < 200; ++i)
    EXPECT_EQ(datalog::FormatRecordBlock(1, back.records[i]), datalog::FormatRecordBlock(1, log[i])) << i;

  const auto converted = datalog_test::ConvertByExtension(path, (root.path() / "trip.gpx").string());
  ASSERT_TRUE(converted.prepared);
  EXPECT_EQ(converted.records, 200);
  EXPECT_EQ(converted.completeText, "Complete: 200 records, 198 written");
  EXPECT_TRUE(converted.closed);
}

// A name with a line feed would split the header: it is written with "?".
TEST_F(DownloadRobustTest, ReceiverNameWithControlCharactersKeepsTheHeaderWhole) {
  StartReceiver(Track(3), 57600, "AB\nCD\r\x7f" "E");
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_NE(ReadFile(path).find("\nDevice ID: AB?CD??E\nAbout total Numbers: 000003\n"), std::string::npos);
  const ReadBack back = ReadBackFile(path);
  EXPECT_EQ(back.header, 3);
  EXPECT_EQ(back.records.size(), 3u);
}

Bytes Cut(const Bytes& data, size_t size) { return Bytes(data.begin(), data.begin() + long(size)); }

// A block of 20 bytes is damaged, not a record at 0° longitude: it is asked
// for again, and the log comes whole.
TEST_F(DownloadRobustTest, ShortBlockIsAskedForAgain) {
  StartReceiver(Track(150));
  peer->SetShape([shortened = 0](uint32_t index, const Bytes& data) mutable {
    if (index == 5 && shortened++ < 2) return DatalogPeer::BlockFrame(index, Cut(data, 20));
    return DatalogPeer::BlockFrame(index, data);
  });
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_TRUE(download.Complete());
  EXPECT_EQ(ReadFile(path), "Datalogs:\nDate:  2026/12/8\nTime:  9:5:7\nDevice ID: TestLogger\n"
                            "About total Numbers: 000150\n=====================\n=====================\n" +
                                ExpectedBlocks(log) + "Downloaded Nums=150\nDownload All Data\n");
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Downloaded 150 records"});
  EXPECT_GE(peer->Starts(), 3);
}

// A block that stays short ends the download there, marked interrupted.
TEST_F(DownloadRobustTest, BlockThatStaysShortEndsTheDownloadInterrupted) {
  StartReceiver(Track(10));
  peer->SetShape([](uint32_t index, const Bytes& data) {
    return DatalogPeer::BlockFrame(index, index == 5 ? Cut(data, 20) : data);
  });
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  EXPECT_FALSE(download.Complete());
  EXPECT_FALSE(peer->Deleted());
  const std::vector<DatalogRecord> first5(log.begin(), log.begin() + 5);
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("About total Numbers: 000005\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with(ExpectedBlocks(first5) + "Downloaded Nums=5\nDownload is interrupted\n"));
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Download is interrupted: 5 of 10 records written to " + path});
}

// A receiver that refuses the very first block: no record came, and the
// good file from before is still there, untouched.
TEST_F(DownloadRobustTest, DownloadThatNeverStartedLeavesTheOldFile) {
  StartReceiver(Track(10));
  WriteFileText(path, "the good file from yesterday\n");
  peer->SetShape([](uint32_t, const Bytes&) { return Frame({0x03, 0x07}); });
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  EXPECT_EQ(ReadFile(path), "the good file from yesterday\n");
  EXPECT_EQ(boxes.shown,
            std::vector<std::string>{"Download is interrupted: no record came, " + path + " is left as it was"});
  EXPECT_FALSE(peer->Deleted());
  ExpectNoTemporaryFile(root.path());
}

// The new file replaces the old one only once it holds a record, and then
// keeps the old one's permissions.
TEST_F(DownloadRobustTest, AGoodDownloadReplacesTheOldFile) {
  StartReceiver(Track(4));
  WriteFileText(path, "old\n");
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_TRUE(ReadFile(path).starts_with("Datalogs:\n"));
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  ExpectNoTemporaryFile(root.path());
}

// A file that may grow no further than 64 KiB stands for a full disk: the
// message names the failure and the records that are really in the file,
// and the file holds exactly those, no half record after them.
TEST_F(DownloadRobustTest, FullDiskSaysSoAndCountsTheRecordsOnDisk) {
  StartReceiver(Track(1000));
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int r = Run(CDownload::kDownloadDelete, path);
  ::setrlimit(RLIMIT_FSIZE, &before);
  ASSERT_EQ(r, 1);
  EXPECT_FALSE(download.Complete());
  EXPECT_FALSE(peer->Deleted());
  const ReadBack back = ReadBackFile(path);
  const size_t n = back.records.size();
  ASSERT_GT(n, 100u);
  ASSERT_LT(n, 1000u);
  EXPECT_EQ(back.skipped, 0);
  EXPECT_EQ(back.header, int(n));
  EXPECT_EQ(download.Written(), n);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Failed to write file: File too large\n"
                                                  "Download is interrupted: " +
                                                  std::to_string(n) + " of 1000 records written to " + path});
  EXPECT_EQ(boxes.kinds.back(), page::MessageKind::kError);
  // The trailer when it still fits, else the file ends with the last whole
  // record.
  const std::string text = ReadFile(path);
  EXPECT_TRUE(text.ends_with("=====================\nDownloaded Nums=" + std::to_string(n) +
                             "\nDownload is interrupted\n") ||
              text.ends_with("=====================\n"));
}

TEST_F(DownloadRobustTest, DeviceThatTakesNothingIsNamedAtOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  StartReceiver(Track(14));
  EXPECT_EQ(Run(CDownload::kDownloadOnly, "/dev/full"), 0);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Failed to write file: No space left on device"});
  EXPECT_EQ(peer->Starts(), 0);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

}  // namespace
