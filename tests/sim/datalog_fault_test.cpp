// Transfer faults: each does to the block stream what it says, once, and a
// reader that restarts at the block it wants always gets the whole log.
#include <algorithm>
#include <chrono>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "datalog_client.h"
#include "sim/receiver.h"

namespace {

using simtest::Bytes;
using simtest::DatalogClient;
using std::chrono::milliseconds;

struct SimTransferFaults : ::testing::Test {
  void Open(uint32_t records) {
    sim::ReceiverOptions o;
    o.epochMs = 50;
    o.logRecords = records;
    rx = std::make_unique<sim::Receiver>(o);
    ASSERT_EQ(rx->Start(), 0);
    c = std::make_unique<DatalogClient>(rx->DevicePath());
    ASSERT_TRUE(c->Login());
  }
  std::vector<uint32_t> Range(uint32_t from, uint32_t to) {  // [from, to)
    std::vector<uint32_t> v;
    for (uint32_t i = from; i < to; ++i) v.push_back(i);
    return v;
  }
  std::unique_ptr<sim::Receiver> rx;
  std::unique_ptr<DatalogClient> c;
};

TEST_F(SimTransferFaults, LostBlocksAreSkippedOnceAndComeAfterARestart) {
  Open(60);
  rx->InjectTransferFault(sim::TransferFault::LoseBlocks, 10, 3);
  ASSERT_TRUE(c->StartTransfer(0, 0));
  std::vector<uint32_t> want = Range(0, 10);
  for (uint32_t i : Range(13, 61)) want.push_back(i);  // 60 is the end mark
  EXPECT_EQ(c->ReadIndexes(milliseconds(400)), want);
  EXPECT_EQ(rx->DatalogTransferCounters().lost, 3u);

  ASSERT_TRUE(c->StartTransfer(10, 0));
  EXPECT_EQ(c->ReadIndexes(milliseconds(400)), Range(10, 61));
}

TEST_F(SimTransferFaults, CorruptBlocksCarryAWrongChecksumAndTheStreamGoesOn) {
  Open(20);
  rx->InjectTransferFault(sim::TransferFault::CorruptBlocks, 4, 2);
  ASSERT_TRUE(c->StartTransfer(0, 0));
  // Raw bytes: 21 frames of which blocks 4 and 5 fail their checksum only.
  Bytes raw;
  for (int i = 0; i < 30 && raw.size() < 20u * 62u + 10u; ++i) {
    const Bytes more = c->ReadFor(milliseconds(100));
    raw.insert(raw.end(), more.begin(), more.end());
  }
  ASSERT_EQ(raw.size(), 20u * 62u + 10u);
  for (size_t i = 0; i < 20; ++i) {
    const uint8_t* f = raw.data() + i * 62;
    ASSERT_EQ(Bytes(f, f + 4), (Bytes{0xAA, 0x55, 55, 0}));
    EXPECT_EQ(f[4 + 1], i);
    uint8_t x = 0;
    for (size_t k = 0; k < 55; ++k) x ^= f[4 + k];
    EXPECT_EQ(x == f[59], i != 4 && i != 5) << "block " << i;
    EXPECT_EQ(Bytes(f + 60, f + 62), (Bytes{0x33, 0xCC}));
  }
  EXPECT_EQ(rx->DatalogTransferCounters().corrupted, 2u);
}

TEST_F(SimTransferFaults, StrayBlocksAreOlderBlocksAgainBeforeTheWantedOne) {
  Open(40);
  const std::vector<sim::LogRecord> log = rx->Datalog();
  rx->InjectTransferFault(sim::TransferFault::StrayBlocks, 20, 2);
  ASSERT_TRUE(c->StartTransfer(15, 0));
  std::vector<Bytes> blocks;
  while (auto f = c->ReadFrame(milliseconds(300))) blocks.push_back(*f);
  std::vector<long> indexes;
  for (const Bytes& b : blocks) indexes.push_back(DatalogClient::BlockIndex(b));
  EXPECT_EQ(indexes, (std::vector<long>{15, 16, 17, 18, 19, 19, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                        31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
  // A stray block carries its own index's record, unchanged.
  const sim::LogRecordBytes rec18 = sim::EncodeLogRecord(log[18]);
  ASSERT_GE(blocks.size(), 7u);
  EXPECT_TRUE(std::equal(rec18.begin(), rec18.end(), blocks[6].begin() + 3));
}

TEST_F(SimTransferFaults, StallLastsUntilTheNextStart) {
  Open(50);
  rx->InjectTransferFault(sim::TransferFault::Stall, 30);
  ASSERT_TRUE(c->StartTransfer(0, 0));
  EXPECT_EQ(c->ReadIndexes(milliseconds(300)), Range(0, 30));
  c->SendFrame({0x06});  // acknowledgements do not wake it
  EXPECT_TRUE(c->ReadIndexes(milliseconds(300)).empty());
  ASSERT_TRUE(c->StopTransfer());
  ASSERT_TRUE(c->StartTransfer(30, 40000));
  EXPECT_EQ(c->ReadIndexes(milliseconds(400)), Range(30, 51));
  EXPECT_EQ(rx->DatalogTransferCounters().stalls, 1u);
}

TEST_F(SimTransferFaults, DroppedLinkMidStream) {
  Open(50);
  const std::string path = rx->DevicePath();
  rx->InjectTransferFault(sim::TransferFault::DropLink, 25);
  // What was still in the line when it dropped is lost with it: the reader
  // sees a prefix of blocks 0..24 and never block 25. The start's echo is in
  // the line too, ahead of the blocks: a reader slowed enough to come after
  // the drop loses it with them (the count of blocks sent below still shows
  // the start was taken). It reads until its reads fail rather than for a
  // quiet spell, since a slowed machine (load, a sanitizer) may take longer
  // to reach block 25 than any spell it waits.
  if (!c->StartTransfer(0, 0)) ASSERT_TRUE(c->failed());
  std::vector<uint32_t> got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!c->failed() && std::chrono::steady_clock::now() < end) {
    const std::vector<uint32_t> more = c->ReadIndexes(milliseconds(500));
    got.insert(got.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(c->failed());
  EXPECT_LE(got.size(), 25u);
  EXPECT_EQ(got, Range(0, static_cast<uint32_t>(got.size())));
  EXPECT_TRUE(rx->WaitFor([&] { return !rx->LinkUp(); }, milliseconds(20000)));
  EXPECT_EQ(rx->DatalogTransferCounters().blocksSent, 25u);
  // The device path goes with the link, though perhaps a moment after it.
  EXPECT_TRUE(rx->WaitFor([&] {
    struct stat st;
    return ::stat(path.c_str(), &st) != 0;
  }, milliseconds(20000)));
}

TEST_F(SimTransferFaults, EndBlockWithAnotherIndexOnlyOnce) {
  Open(30);
  rx->InjectTransferFault(sim::TransferFault::StrayEndBlock, 0);
  ASSERT_TRUE(c->StartTransfer(28, 0));
  EXPECT_EQ(c->ReadFrame(milliseconds(500)).value_or(Bytes{}).at(1), 28);
  EXPECT_EQ(c->ReadFrame(milliseconds(500)).value_or(Bytes{}).at(1), 29);
  EXPECT_EQ(c->ReadFrame(milliseconds(500)), (Bytes{0x07, 29, 0}));  // names block 29, not 30
  ASSERT_TRUE(c->StartTransfer(30, 0));
  EXPECT_EQ(c->ReadFrame(milliseconds(500)), (Bytes{0x07, 30, 0}));
}

TEST_F(SimTransferFaults, ClearFaultsCancelsPlannedAndRandomFaults) {
  Open(90);
  rx->InjectTransferFault(sim::TransferFault::LoseBlocks, 5, 2);
  rx->SetRandomTransferFaults({3, 1.0, true, true, false});
  rx->ClearFaults();
  ASSERT_TRUE(c->StartTransfer(0, 0));
  EXPECT_EQ(c->ReadIndexes(milliseconds(600)), Range(0, 91));
}

// A reader that follows the recovery rules in their simplest form: restart
// at the wanted block after 50 strays or a quiet spell, acknowledge before
// every hundredth block, and treat an end block only with the wanted index as
// the end. Whatever the random faults, it gets every record once, in order.
TEST_F(SimTransferFaults, RandomFaultsNeverCostARecordToAReaderThatRestarts) {
  Open(1500);
  const std::vector<sim::LogRecord> log = rx->Datalog();
  rx->SetRandomTransferFaults({11, 0.02, true, true, false});
  std::vector<sim::LogRecord> got;
  ASSERT_TRUE(c->StartTransfer(0, 0));
  int strays = 0, restarts = 0;
  bool ended = false;
  while (!ended && restarts < 200) {
    const uint32_t want = static_cast<uint32_t>(got.size());
    if (want % 100 == 0 && strays == 0) c->SendFrame({0x06});
    const auto frame = c->ReadFrame(milliseconds(250));
    const long index = frame ? DatalogClient::BlockIndex(*frame) : -1;
    if (frame && index == static_cast<long>(want & 0xFFFF)) {
      if (frame->size() < 10) {
        ended = true;
      } else {
        got.push_back(sim::DecodeLogRecord(frame->data() + 3));
        strays = 0;
      }
      continue;
    }
    if (frame && index >= 0 && frame->size() >= 10 && ++strays <= 50) continue;
    if (frame && index < 0) continue;
    ++restarts;
    strays = 0;
    c->StopTransfer();
    c->Purge();
    ASSERT_TRUE(c->StartTransfer(want, 0));
    c->SendFrame({0x06});
  }
  ASSERT_TRUE(ended);
  ASSERT_EQ(got.size(), log.size());
  for (size_t i = 0; i < log.size(); ++i) ASSERT_EQ(got[i], log[i]) << "record " << i;
  const sim::TransferCounters n = rx->DatalogTransferCounters();
  EXPECT_GT(n.lost + n.strays + n.stalls, 0u);  // faults did happen
  EXPECT_GT(restarts, 0);
}

}  // namespace
