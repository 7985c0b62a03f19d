// The simulator's damaged and unusual logs, for the download's robustness
// tests: a block sent short, records holding values no fix has, and a log
// that grows once its stream has ended.
#include <cmath>

#include <gtest/gtest.h>

#include "datalog_client.h"
#include "sim/receiver.h"

namespace {

using simtest::Bytes;
using simtest::DatalogClient;
using std::chrono::milliseconds;

struct Frames {
  std::vector<long> indexes;
  std::vector<Bytes> payloads;
};

// Every frame of one stream, up to its end block (a short one that names
// the count, or the line going quiet).
Frames ReadStream(DatalogClient& c, uint32_t count) {
  Frames f;
  while (auto p = c.ReadFrame(milliseconds(2000))) {
    const long index = DatalogClient::BlockIndex(*p);
    f.indexes.push_back(index);
    f.payloads.push_back(*p);
    if (p->size() == 3 && index == long(count)) break;
  }
  return f;
}

std::unique_ptr<sim::Receiver> Start(sim::ReceiverOptions o) {
  o.epochMs = 50;
  auto rx = std::make_unique<sim::Receiver>(o);
  EXPECT_EQ(rx->Start(), 0);
  return rx;
}

TEST(SimOddLog, AShortBlockIsShortTheFirstNTimesThenWhole) {
  sim::ReceiverOptions o;
  o.logRecords = 30;
  auto rx = Start(o);
  rx->InjectTransferFault(sim::TransferFault::ShortBlocks, 5, 2);
  DatalogClient c(rx->DevicePath());
  ASSERT_TRUE(c.Login());
  const sim::LogRecordBytes record5 = sim::EncodeLogRecord(rx->Datalog()[5]);
  Bytes shortBlock = {0x07, 5, 0};
  shortBlock.insert(shortBlock.end(), record5.begin(), record5.begin() + sim::kShortBlockBytes);

  ASSERT_TRUE(c.StartTransfer(0, 0));
  Frames first = ReadStream(c, 30);
  ASSERT_EQ(first.indexes.size(), 31u);  // the stream goes on after it, as after any block
  EXPECT_EQ(first.payloads[5], shortBlock);
  EXPECT_EQ(first.payloads[6].size(), 55u);
  EXPECT_EQ(first.payloads[4].size(), 55u);
  // A restart at it: short once more, then whole.
  ASSERT_TRUE(c.StartTransfer(5, 0));
  EXPECT_EQ(ReadStream(c, 30).payloads.front(), shortBlock);
  ASSERT_TRUE(c.StartTransfer(5, 0));
  Bytes whole = {0x07, 5, 0};
  whole.insert(whole.end(), record5.begin(), record5.end());
  EXPECT_EQ(ReadStream(c, 30).payloads.front(), whole);
  EXPECT_EQ(rx->DatalogTransferCounters().shortBlocks, 2u);
}

TEST(SimOddLog, OddRecordsHoldTheirValueAndNothingElseChanges) {
  sim::ReceiverOptions o;
  o.logRecords = 12;
  o.oddRecords = {{3, sim::OddValue::NanAltitude},
                  {4, sim::OddValue::InfiniteSpeed},
                  {5, sim::OddValue::LatitudeRange},
                  {6, sim::OddValue::LongitudeRange},
                  {7, sim::OddValue::Year100},
                  {40, sim::OddValue::Year100}};  // past the log: ignored
  auto rx = Start(o);
  DatalogClient c(rx->DevicePath());
  ASSERT_TRUE(c.Login());
  ASSERT_TRUE(c.StartTransfer(0, 0));
  const Frames f = ReadStream(c, 12);
  ASSERT_EQ(f.payloads.size(), 13u);
  std::vector<sim::LogRecord> got;
  for (size_t i = 0; i < 12; ++i) {
    ASSERT_EQ(f.payloads[i].size(), 55u);
    got.push_back(sim::DecodeLogRecord(f.payloads[i].data() + 3));
  }
  sim::TrackOptions track;
  track.records = 12;
  const std::vector<sim::LogRecord> plain = sim::GenerateTrack(track);
  EXPECT_TRUE(std::isnan(got[3].altitude));
  EXPECT_TRUE(std::isinf(got[4].speedKmh) && got[4].speedKmh > 0);
  EXPECT_GT(std::abs(got[5].latitude), 90.0);
  EXPECT_GT(std::abs(got[6].longitude), 180.0);
  EXPECT_GE(got[7].year, 100);
  // Each keeps its other fields; the records around them are as generated.
  sim::LogRecord r5 = got[5];
  r5.latitude = plain[5].latitude;
  EXPECT_EQ(r5, plain[5]);
  sim::LogRecord r7 = got[7];
  r7.year = plain[7].year;
  EXPECT_EQ(r7, plain[7]);
  for (size_t i : {0u, 1u, 2u, 8u, 11u}) EXPECT_EQ(got[i], plain[i]) << i;
  EXPECT_TRUE(std::isnan(rx->Datalog()[3].altitude));
}

TEST(SimOddLog, TheLogGrowsOnceItsFirstEndBlockHasGone) {
  sim::ReceiverOptions o;
  o.logRecords = 50;
  o.growLogRecords = 30;
  auto rx = Start(o);
  DatalogClient c(rx->DevicePath());
  ASSERT_TRUE(c.Login());
  EXPECT_EQ(c.Info().first, 50u);
  ASSERT_TRUE(c.StartTransfer(0, 0));
  const Frames first = ReadStream(c, 50);
  ASSERT_EQ(first.indexes.size(), 51u);
  EXPECT_EQ(first.indexes.back(), 50);  // the end block names the count before the growth
  EXPECT_EQ(first.payloads.back().size(), 3u);
  ASSERT_TRUE(c.StopTransfer());
  EXPECT_EQ(c.Info().first, 80u);
  EXPECT_EQ(rx->DatalogTransferCounters().grown, 30u);

  // The new records continue the same trip, and come from where the old end was.
  ASSERT_TRUE(c.StartTransfer(50, 0));
  const Frames more = ReadStream(c, 80);
  ASSERT_EQ(more.indexes.size(), 31u);
  EXPECT_EQ(more.indexes.front(), 50);
  EXPECT_EQ(more.indexes.back(), 80);
  sim::TrackOptions track;
  track.records = 80;
  const std::vector<sim::LogRecord> trip = sim::GenerateTrack(track);
  EXPECT_EQ(sim::DecodeLogRecord(more.payloads.front().data() + 3), trip[50]);
  EXPECT_EQ(sim::DecodeLogRecord(more.payloads[29].data() + 3), trip[79]);
  EXPECT_EQ(rx->Datalog(), trip);
  // It grows once only.
  EXPECT_EQ(c.Info().first, 80u);
}

}  // namespace
