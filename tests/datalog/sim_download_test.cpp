// Downloads from the simulated receiver: its trip with held positions, its
// transfer faults, a dropped link, and a randomised run of faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <datalog/conversion.h>
#include <datalog/datalog_texts.h>
#include <datalog/track_formats.h>

#include "datalog_text.h"
#include "sim_download.h"

namespace {

using datalog::CDownload;
using simdownload::CompareWithLog;
using simdownload::Rig;

sim::ReceiverOptions Options(uint32_t records, uint32_t seed = 1,
                             const char* firmware = "3.13.1.56") {
  sim::ReceiverOptions o;
  o.epochMs = 50;
  o.logRecords = records;
  o.logSeed = seed;
  o.firmware = firmware;
  return o;
}

TEST(SimDownload, WholeTripWithHeldPositionsThenDelete) {
  TempRoot root;
  Rig rig(Options(3000, 7));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  const std::string path = (root.path() / "trip.txt").string();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadDelete, path, std::chrono::seconds(120)));
  const std::string file = simdownload::ReadAll(path);
  EXPECT_EQ(CompareWithLog(file, log), "");
  // The trip has held positions that the smoothing moved.
  const auto smoothed = simdownload::Smoothed(log);
  size_t moved = 0;
  for (size_t i = 0; i < log.size(); ++i) moved += smoothed[i].latitude != log[i].latitude;
  EXPECT_GT(moved, 0u);
  EXPECT_TRUE(rig.receiver.Datalog().empty());
  EXPECT_EQ(rig.boxes.shown, std::vector<std::string>{"Downloaded 3000 records"});
}

TEST(SimDownload, EachTransferFaultIsRecovered) {
  struct Case {
    sim::TransferFault fault;
    uint32_t at, count;
    const char* firmware;
  };
  const Case cases[] = {
      {sim::TransferFault::LoseBlocks, 250, 3, "3.13.1.56"},
      {sim::TransferFault::LoseBlocks, 596, 3, "3.13.1.39"},  // lost right before the end
      {sim::TransferFault::StrayBlocks, 120, 60, "3.13.1.56"},
      {sim::TransferFault::StrayEndBlock, 0, 1, "3.13.1.39"},
      {sim::TransferFault::StrayEndBlock, 0, 1, "3.13.1.56"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++n);
    TempRoot root;
    Rig rig(Options(600, uint32_t(n), c.firmware));
    ASSERT_TRUE(rig.ok);
    const auto log = rig.receiver.Datalog();
    rig.receiver.InjectTransferFault(c.fault, c.at, c.count);
    const std::string path = (root.path() / "f.txt").string();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(120)));
    EXPECT_EQ(CompareWithLog(simdownload::ReadAll(path), log), "");
  }
}

TEST(SimDownload, AStallForcesARestartAndLosesNothing) {
  TempRoot root;
  Rig rig(Options(400, 3));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  rig.receiver.InjectTransferFault(sim::TransferFault::Stall, 230);
  const std::string path = (root.path() / "s.txt").string();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithLog(simdownload::ReadAll(path), log), "");
  EXPECT_GE(rig.receiver.DatalogTransferCounters().starts, 2u);
}

TEST(SimDownload, DroppedLinkKeepsWhatCameAndDeletesNothing) {
  TempRoot root;
  Rig rig(Options(500, 4));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  rig.receiver.InjectTransferFault(sim::TransferFault::DropLink, 300);
  const std::string path = (root.path() / "d.txt").string();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadDelete, path, std::chrono::seconds(120)));
  const std::string file = simdownload::ReadAll(path);
  const auto blocks = simdownload::RecordBlocks(file);
  ASSERT_GT(blocks.size(), 0u);
  ASSERT_LE(blocks.size(), 300u);
  // What came is the log's beginning, unchanged; the file says it is not all.
  const auto expected = simdownload::Smoothed(
      std::vector<sim::LogRecord>(log.begin(), log.begin() + long(blocks.size())));
  for (size_t i = 0; i + 1 < blocks.size(); ++i)  // the last may end a run early
    EXPECT_EQ(blocks[i], datalog::FormatRecordBlock(uint32_t(i + 1), expected[i])) << i;
  EXPECT_TRUE(file.ends_with("Downloaded Nums=" + std::to_string(blocks.size()) +
                             "\nDownload is interrupted\n"));
  EXPECT_TRUE(rig.boxes.asked.empty());  // never asked to delete
}

// Many downloads with random transfer faults; each file against the log.
// The long run of this is the fault benchmark in bench/datalog.
TEST(SimDownload, RandomFaultsNeverLoseDuplicateReorderOrChangeARecord) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    TempRoot root;
    Rig rig(Options(500 + seed * 37, seed, seed % 2 ? "3.13.1.39" : "3.13.1.56"));
    ASSERT_TRUE(rig.ok);
    const auto log = rig.receiver.Datalog();
    sim::RandomTransferFaults faults;
    faults.seed = seed;
    faults.perBlock = 0.01;
    faults.stalls = seed == 3;  // a stall costs seconds: one download has one
    rig.receiver.SetRandomTransferFaults(faults);
    const std::string path = (root.path() / "r.txt").string();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(180)));
    EXPECT_EQ(CompareWithLog(simdownload::ReadAll(path), log), "");
  }
}

// The simulator's short block (20 of the 52 bytes): asked for again, the log
// comes whole; one that stays short ends the download there, interrupted.
TEST(SimDownload, ShortBlockIsAskedAgainAndOneThatStaysShortInterrupts) {
  for (uint32_t times : {2u, 50u}) {
    SCOPED_TRACE(times);
    TempRoot root;
    Rig rig(Options(400, 3));
    ASSERT_TRUE(rig.ok);
    const auto log = rig.receiver.Datalog();
    rig.receiver.InjectTransferFault(sim::TransferFault::ShortBlocks, 250, times);
    const std::string path = (root.path() / "s.txt").string();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadDelete, path, std::chrono::seconds(120)));
    EXPECT_GE(rig.receiver.DatalogTransferCounters().shortBlocks, std::min(times, 4u));
    const std::string file = simdownload::ReadAll(path);
    if (times == 2) {
      EXPECT_EQ(CompareWithLog(file, log), "");
      EXPECT_EQ(rig.boxes.shown, std::vector<std::string>{"Downloaded 400 records"});
      continue;
    }
    EXPECT_EQ(simdownload::RecordBlocks(file).size(), 250u);
    EXPECT_TRUE(file.ends_with("Downloaded Nums=250\nDownload is interrupted\n"));
    EXPECT_EQ(rig.boxes.shown,
              std::vector<std::string>{"Download is interrupted: 250 of 400 records written to " + path});
    EXPECT_EQ(rig.receiver.Datalog().size(), 400u);  // nothing deleted
  }
}

// Records with odd values from the simulator: all of them are in the file,
// as the reader takes them back, and the conversion leaves out only the
// two without a usable position.
TEST(SimDownload, OddRecordsAreAllWrittenAndReadBack) {
  TempRoot root;
  sim::ReceiverOptions options = Options(200, 5);
  options.oddRecords = {{10, sim::OddValue::NanAltitude},
                        {20, sim::OddValue::InfiniteSpeed},
                        {30, sim::OddValue::LatitudeRange},
                        {40, sim::OddValue::LongitudeRange},
                        {50, sim::OddValue::Year100}};
  Rig rig(options);
  ASSERT_TRUE(rig.ok);
  const std::string path = (root.path() / "odd.txt").string();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(120)));
  EXPECT_EQ(rig.boxes.shown, std::vector<std::string>{"Downloaded 200 records"});
  const std::string file = simdownload::ReadAll(path);
  EXPECT_EQ(CompareWithLog(file, rig.receiver.Datalog()), "");
  const auto converted = datalog_test::ConvertByExtension(path, (root.path() / "odd.gpx").string());
  ASSERT_TRUE(converted.prepared);
  EXPECT_EQ(converted.records, 200);
  EXPECT_EQ(converted.completeText, "Complete: 200 records, 198 written");
  EXPECT_TRUE(converted.closed);
}

}  // namespace
