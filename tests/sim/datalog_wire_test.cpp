// The datalog on the wire: GetDatalogInfo, delete, the transfer start/stop
// echo, the block stream with its acknowledgement window, and the end block,
// read as raw frames.
#include <cstring>

#include <gtest/gtest.h>

#include "datalog_client.h"
#include "sim/receiver.h"

namespace {

using simtest::Bytes;
using simtest::Client;
using simtest::DatalogClient;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The fixed seed 7 makes each test's log repeat from run to run. pace is off unless asked for, so
// blocks come without being held to the line rate.
sim::ReceiverOptions WithLog(uint32_t records, bool pace = false) {
  sim::ReceiverOptions o;
  o.epochMs = 50;
  o.logRecords = records;
  o.logSeed = 7;
  o.pace = pace;
  return o;
}

struct SimDatalog : ::testing::Test {
  void Open(sim::ReceiverOptions o) {
    rx = std::make_unique<sim::Receiver>(o);
    ASSERT_EQ(rx->Start(), 0);
    c = std::make_unique<DatalogClient>(rx->DevicePath());
    ASSERT_TRUE(c->Login());
  }
  std::unique_ptr<sim::Receiver> rx;
  std::unique_ptr<DatalogClient> c;
};

TEST_F(SimDatalog, InfoReportsCountAndFreeShareAsFloatBits) {
  Open(WithLog(16384));
  const Bytes reply = c->Transact({0x24}).value_or(Bytes{});
  ASSERT_EQ(reply.size(), 9u);
  EXPECT_EQ(reply[0], 0x24);
  // The count 16384 is 0x00004000, sent little-endian.
  EXPECT_EQ(Bytes(reply.begin() + 1, reply.begin() + 5), (Bytes{0x00, 0x40, 0x00, 0x00}));
  // 0.75f is 0x3F400000.
  EXPECT_EQ(Bytes(reply.begin() + 5, reply.end()), (Bytes{0x00, 0x00, 0x40, 0x3F}));

  // The override changes only the count in the reply; nullopt restores the real count.
  rx->ReportRecordCount(100);  // a receiver that under-reports
  EXPECT_EQ(c->Info().first, 100u);
  rx->ReportRecordCount(std::nullopt);
  EXPECT_EQ(c->Info().first, 16384u);
}

TEST_F(SimDatalog, DeleteEmptiesTheLog) {
  Open(WithLog(50));
  // Delete answers 0x34 0x01. After that the count is 0 and the free share is whole.
  EXPECT_EQ(c->Transact({0x34}), (Bytes{0x34, 0x01}));
  const auto [count, free] = c->Info();
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(free, 1.0f);
  EXPECT_TRUE(rx->Datalog().empty());
  // A start on an empty log gets the end mark at once.
  ASSERT_TRUE(c->StartTransfer(0, 0));
  // On an empty log, the end mark's index is the count, 0.
  EXPECT_EQ(c->ReadFrame(milliseconds(1000)), (Bytes{0x07, 0x00, 0x00}));
}

TEST_F(SimDatalog, StreamCarriesEveryRecordThenAShortEndBlock) {
  Open(WithLog(250));
  const std::vector<sim::LogRecord> log = rx->Datalog();
  ASSERT_EQ(log.size(), 250u);
  // Transact is used rather than StartTransfer, so the echo must be the very first frame that
  // comes back.
  const Bytes echo = c->Transact(DatalogClient::TransferRequest(1, 0, 0)).value_or(Bytes{});
  EXPECT_EQ(echo, DatalogClient::TransferRequest(1, 0, 0));
  for (uint32_t i = 0; i < log.size(); ++i) {
    // The stream pauses after 100 unacknowledged blocks, so an acknowledgement goes out before
    // blocks 0, 100 and 200.
    if (i % 100 == 0) c->SendFrame({0x06});
    const auto block = c->ReadFrame(milliseconds(2000));
    ASSERT_TRUE(block.has_value()) << "block " << i;
    // A 3-byte header (tag and u16 index) is followed by the 52-byte record.
    ASSERT_EQ(block->size(), 3u + 52u);
    EXPECT_EQ((*block)[0], 0x07);
    EXPECT_EQ((*block)[1] | ((*block)[2] << 8), static_cast<int>(i));
    const sim::LogRecordBytes want = sim::EncodeLogRecord(log[i]);
    ASSERT_TRUE(std::equal(want.begin(), want.end(), block->begin() + 3)) << "block " << i;
  }
  // End mark: index 250 (0x00FA), payload shorter than 10.
  EXPECT_EQ(c->ReadFrame(milliseconds(2000)), (Bytes{0x07, 0xFA, 0x00}));
  // Nothing follows the end block until another start.
  EXPECT_FALSE(c->ReadFrame(milliseconds(200)).has_value());
  EXPECT_EQ(c->Transact(DatalogClient::TransferRequest(0, 0, 0)), DatalogClient::TransferRequest(0, 0, 0));
  EXPECT_EQ(rx->DatalogTransferCounters().blocksSent, 250u);
}

TEST_F(SimDatalog, RecordLayoutByteByByte) {
  Open(WithLog(0));
  sim::LogRecord r;
  r.year = 26; r.month = 12; r.day = 31; r.hour = 23; r.minute = 59;
  r.second = 58.5f; r.latitude = -33.8688; r.longitude = 151.2093;
  r.altitude = 58.25f; r.pdop = 1.8f; r.hdop = 0.9f; r.speedKmh = 42.5f; r.direction = 271.75f;
  r.satellites = 9; r.eventType = 5;
  rx->SetDatalog({r});
  ASSERT_TRUE(c->StartTransfer(0, 0));
  const Bytes block = c->ReadFrame(milliseconds(1000)).value_or(Bytes{});
  ASSERT_EQ(block.size(), 55u);
  const uint8_t* p = block.data() + 3;
  auto f32 = [p](size_t at) { float v; std::memcpy(&v, p + at, 4); return v; };
  auto f64 = [p](size_t at) { double v; std::memcpy(&v, p + at, 8); return v; };
  // The first 8 bytes are year, month, day, a zero byte, hour, minute and two zero bytes. The
  // seconds follow as a float at offset 8.
  EXPECT_EQ(Bytes(p, p + 8), (Bytes{26, 12, 31, 0, 23, 59, 0, 0}));
  EXPECT_EQ(f32(8), 58.5f);
  EXPECT_EQ(f64(12), -33.8688);
  EXPECT_EQ(f64(20), 151.2093);
  EXPECT_EQ(f32(28), 58.25f);
  EXPECT_EQ(f32(32), 1.8f);
  EXPECT_EQ(f32(36), 0.9f);
  EXPECT_EQ(f32(40), 42.5f);
  EXPECT_EQ(f32(44), 271.75f);
  // The record ends with satellites, eventType and two zero bytes at offsets 48 to 51.
  EXPECT_EQ(Bytes(p + 48, p + 52), (Bytes{9, 5, 0, 0}));
  EXPECT_EQ(sim::DecodeLogRecord(p), r);
}

TEST_F(SimDatalog, StreamPausesAfterAHundredUnacknowledgedBlocks) {
  Open(WithLog(400));
  ASSERT_TRUE(c->StartTransfer(0, 0));
  // Without an acknowledgement the stream stops at 100 blocks. ReadIndexes then returns after 500
  // ms of quiet.
  EXPECT_EQ(c->ReadIndexes(milliseconds(500)).size(), 100u);
  c->SendFrame({0x06});
  const std::vector<uint32_t> next = c->ReadIndexes(milliseconds(500));
  ASSERT_EQ(next.size(), 100u);
  EXPECT_EQ(next.front(), 100u);
  EXPECT_EQ(next.back(), 199u);
}

TEST_F(SimDatalog, StartAtABlockWaitsTheExtraWaitInMicroseconds) {
  Open(WithLog(300));
  const auto sent = Clock::now();
  // extraWait is in microseconds: 300000 is 300 ms, and the check below allows 10 ms of slack.
  ASSERT_TRUE(c->StartTransfer(250, 300000));
  EXPECT_LT(Clock::now() - sent, milliseconds(250));  // the echo does not wait
  const auto block = c->ReadFrame(milliseconds(2000));
  ASSERT_TRUE(block.has_value());
  EXPECT_GE(Clock::now() - sent, milliseconds(290));
  EXPECT_EQ((*block)[1] | ((*block)[2] << 8), 250);
  // A start past the end gets the end mark with its own index.
  ASSERT_TRUE(c->StartTransfer(300, 0));
  // 300 is 0x012C, so the index bytes are 2C 01.
  EXPECT_EQ(c->ReadFrame(milliseconds(1000)), (Bytes{0x07, 0x2C, 0x01}));
}

TEST_F(SimDatalog, StopEndsTheStreamAndVoidsQueuedBlocks) {
  Open(WithLog(1000));
  ASSERT_TRUE(c->StartTransfer(0, 0));
  ASSERT_TRUE(c->ReadFrame(milliseconds(1000)).has_value());
  ASSERT_TRUE(c->StopTransfer());
  // Blocks already queued before the stop must not arrive afterwards.
  EXPECT_TRUE(c->ReadIndexes(milliseconds(300)).empty());
  c->SendFrame({0x06});  // an Ack outside a stream starts nothing
  EXPECT_TRUE(c->ReadIndexes(milliseconds(300)).empty());
  EXPECT_EQ(rx->DatalogTransferCounters().stops, 1u);
}

TEST_F(SimDatalog, LockedReceiverRefusesTransferCommands) {
  sim::ReceiverOptions o = WithLog(10);
  o.passwordEnabled = true;
  o.password = "1234";
  Open(o);
  // While the receiver is locked, both the info request and a start are answered 0x03 0x23.
  EXPECT_EQ(c->Transact({0x24}), (Bytes{0x03, 0x23}));
  EXPECT_EQ(c->Transact(DatalogClient::TransferRequest(1, 0, 0)), (Bytes{0x03, 0x23}));
  // 0x40 with the password unlocks the receiver and is answered 0x40 0x01.
  EXPECT_EQ(c->Transact({0x40, '1', '2', '3', '4'}), (Bytes{0x40, 0x01}));
  EXPECT_EQ(c->Info().first, 10u);
  // A start of the wrong length or with an unknown mode is refused.
  Bytes shortStart = DatalogClient::TransferRequest(1, 0, 0);
  shortStart.pop_back();
  // A start missing one byte gets 0x03 0x21, and mode 2 gets 0x03 0x22.
  EXPECT_EQ(c->Transact(shortStart), (Bytes{0x03, 0x21}));
  EXPECT_EQ(c->Transact(DatalogClient::TransferRequest(2, 0, 0)), (Bytes{0x03, 0x22}));
}

TEST_F(SimDatalog, PacedStreamKeepsToTheLineRate) {
  Open(WithLog(150, true));
  const auto sent = Clock::now();
  ASSERT_TRUE(c->StartTransfer(0, 0));
  c->SendFrame({0x06});
  size_t got = 0;
  while (got < 150) {
    // A second acknowledgement at block 100 keeps the window open for the last 50 blocks.
    if (got == 100) c->SendFrame({0x06});
    const auto block = c->ReadFrame(milliseconds(3000));
    ASSERT_TRUE(block.has_value()) << got;
    ++got;
  }
  // 150 frames of 62 bytes at 5760 bytes/s take 1.6 s; only a FIFO's worth may come early.
  EXPECT_GE(Clock::now() - sent, milliseconds(1500));
}

}  // namespace
