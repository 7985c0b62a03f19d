// The datalog stream against a scripted receiver: acknowledgements, stray and
// short blocks, restarts, and the purge before a command.
#include <link/cmd_msg.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "../platform/temp_root.h"
#include "datalog_peer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Byte k of record i is (i * 7 + k) mod 256, so record 2 begins 14, 15, 16. Each index gets its
// own pattern, which lets ExpectBlock tell one block from another.
Bytes Record(uint32_t i, size_t size = 52) {
  Bytes r(size);
  for (size_t k = 0; k < size; ++k) r[k] = uint8_t(i * 7 + k);
  return r;
}

// The peer's log holds records 0 to n - 1, each 52 bytes long. Records(0) is an empty log.
std::vector<Bytes> Records(uint32_t n) {
  std::vector<Bytes> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(Record(i));
  return out;
}

// Reads four little-endian bytes at `at`. In a start frame, offset 9 holds the block index and
// offset 13 holds the extra wait, as the frame in StartAndStopFramesAndEchoes shows.
uint32_t U32(const Bytes& p, size_t at) {
  return uint32_t(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | p[at + 3] << 24);
}

// Every test gets a fresh temporary root and a pseudo-terminal peer on port 4. SetUp opens the
// link to that peer at 57600 and hands it to cmd.
struct TransferTest : ::testing::Test {
  TempRoot root;
  PtyPeer pty{4};
  FramedLink link;
  CMDMsg cmd;
  void SetUp() override {
    ASSERT_EQ(link.OpenPort(57600, 4), 0u);
    cmd.Initial(&link);
  }
  // Returns the payloads of all frames the peer has taken in from the link, in the order they were
  // sent.
  std::vector<Bytes> Sent() {
    std::vector<Bytes> out;
    for (auto& a : pty.Frames()) out.push_back(a.payload);
    return out;
  }
  // Counts the frames whose first payload byte is `id`, for example 0x06 for acknowledgements.
  size_t Count(uint8_t id) {
    size_t n = 0;
    for (auto& p : Sent()) n += p[0] == id;
    return n;
  }
  // A start frame has id 0x10 with mode byte 1 at offset 5. A stop frame carries 0 in that byte.
  std::vector<Bytes> Starts() {
    std::vector<Bytes> out;
    for (auto& p : Sent())
      if (p[0] == 0x10 && p[5] == 1) out.push_back(p);
    return out;
  }
  // Reads block `index` and checks it is the peer's record.
  void ExpectBlock(int32_t index, const char* firmware = "1.0.0") {
    uint8_t buffer[256];
    uint32_t length = 0;
    // On success, `length` receives the number of data bytes in the block. The index is streamed
    // with any failure message.
    ASSERT_EQ(cmd.ReadDatalogBlock(buffer, index, firmware, &length), 0u) << index;
    ASSERT_EQ(length, 52u);
    EXPECT_EQ(Bytes(buffer, buffer + 52), Record(uint32_t(index))) << index;
  }
  // Gives the peer time to take in frames that were written just before a count is made.
  void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
};

TEST_F(TransferTest, StartAndStopFramesAndEchoes) {
  DatalogPeer peer(pty, Records(0));
  ASSERT_EQ(cmd.StartDatalogTransfer(7, 123), 0u);
  EXPECT_EQ(cmd.ExtraWait(), 123u);
  ASSERT_EQ(cmd.StopDatalogTransfer(), 0u);
  Settle();
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  // The start frame is id 0x10, four zero bytes, mode 1, then index 7 and extra wait 123 as 32-bit
  // little-endian values. The stop frame is the id followed by sixteen zeros.
  EXPECT_EQ(sent[0], (Bytes{0x10, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 123, 0, 0, 0}));
  EXPECT_EQ(sent[1], (Bytes{0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The acknowledgement is one frame and nothing is read for it.
  ASSERT_EQ(cmd.DatalogAck(), 0u);
  Settle();
  EXPECT_EQ(Sent().back(), Bytes{0x06});
}

TEST_F(TransferTest, EchoWithTheWrongModeOrAnErrorReply) {
  // The echo comes back with the mode byte flipped, so it matches neither command, and both start
  // and stop return 2.
  pty.SetResponder([](const Bytes& p) {
    Bytes r = p;
    r[5] = r[5] ? 0 : 1;  // the opposite mode
    return Frame(r);
  });
  EXPECT_EQ(cmd.StartDatalogTransfer(0, 0), 2u);
  EXPECT_EQ(cmd.StopDatalogTransfer(), 2u);
  // An error reply 0x03 with code 5 makes the call return that code itself.
  pty.SetResponder([](const Bytes&) { return Frame({0x03, 0x05}); });
  EXPECT_EQ(cmd.StartDatalogTransfer(0, 0), 5u);
  EXPECT_EQ(cmd.StopDatalogTransfer(), 5u);
  // An error reply without a code is not a success.
  pty.SetResponder([](const Bytes&) { return Frame({0x03, 0x00}); });
  EXPECT_EQ(cmd.StartDatalogTransfer(0, 0), 2u);
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 1, "1.0"), 2u);
}

TEST_F(TransferTest, BlocksInFlightBeforeTheEchoAreSkipped) {
  // Thirty data blocks arrive ahead of the echo. The start must read past them to reach the echo
  // and not send again, which the count of two frames proves.
  pty.SetResponder([](const Bytes& p) {
    Bytes out;
    for (uint32_t i = 0; i < 30; ++i) {
      Bytes b = DatalogPeer::BlockFrame(i, Record(i));
      out.insert(out.end(), b.begin(), b.end());
    }
    Bytes echo = Frame(p);
    out.insert(out.end(), echo.begin(), echo.end());
    return out;
  });
  EXPECT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  EXPECT_EQ(cmd.StopDatalogTransfer(), 0u);
  Settle();
  EXPECT_EQ(Sent().size(), 2u);  // no second send
}

// An acknowledgement goes out before blocks 0, 100 and 200, so reading 250 blocks takes three of
// them. Asking for index 250 once the log is spent returns 11.
TEST_F(TransferTest, AcknowledgesBeforeEveryHundredthBlockOnly) {
  DatalogPeer peer(pty, Records(250));
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  ExpectBlock(0);
  Settle();
  EXPECT_EQ(Count(0x06), 1u);
  ExpectBlock(1);
  Settle();
  EXPECT_EQ(Count(0x06), 1u);  // none before block 1
  for (int32_t i = 2; i < 250; ++i) ExpectBlock(i);
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 250, "1.0"), 11u);
  Settle();
  EXPECT_EQ(Count(0x06), 3u);  // before 0, 100 and 200
  EXPECT_EQ(Starts().size(), 1u);
  // Neither a restart nor a stop was needed: the only frames are one start and three acks.
  EXPECT_EQ(Sent().size(), 4u);  // the start and the three acks, nothing else
}

TEST_F(TransferTest, PayloadOfTenGivesSevenDataBytes) {
  // The ack is answered with a 10-byte block payload: id 0x07, two index bytes for block 0, then
  // seven data bytes. The reported length is therefore 10 - 3 = 7.
  pty.SetResponder([](const Bytes& p) {
    Bytes out = Frame(p);
    if (p[0] == 0x06) out = Frame({0x07, 0, 0, 1, 2, 3, 4, 5, 6, 7});
    return out;
  });
  uint8_t buffer[256];
  // The 0xEE fill shows that the read writes only the seven data bytes and nothing after them.
  std::memset(buffer, 0xEE, sizeof buffer);
  uint32_t length = 0;
  ASSERT_EQ(cmd.ReadDatalogBlock(buffer, 0, "1.0", &length), 0u);
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(Bytes(buffer, buffer + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 0xEE}));
}

// Block 1 comes after `strays` copies of block 3.
DatalogPeer::Shape StraysBeforeBlockOne(uint32_t strays) {
  // The peer calls the shape once for each block it sends. The mutable `sent` flag makes the
  // strays appear only the first time block 1 goes out, so a request for block 1 after a restart
  // gets a plain block.
  return [strays, sent = false](uint32_t index, const Bytes& data) mutable {
    if (index != 1 || sent) return DatalogPeer::BlockFrame(index, data);
    sent = true;
    Bytes out;
    for (uint32_t k = 0; k < strays; ++k) {
      Bytes b = DatalogPeer::BlockFrame(3, data);
      out.insert(out.end(), b.begin(), b.end());
    }
    Bytes mine = DatalogPeer::BlockFrame(1, data);
    out.insert(out.end(), mine.begin(), mine.end());
    return out;
  };
}

// Fifty copies of block 3 arrive ahead of block 1, yet the read still finds it without a second
// start.
TEST_F(TransferTest, FiftyStrayBlocksAreTolerated) {
  DatalogPeer peer(pty, Records(5));
  peer.SetShape(StraysBeforeBlockOne(50));
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 500), 0u);
  ExpectBlock(0);
  ExpectBlock(1);
  EXPECT_EQ(Starts().size(), 1u);
}

// Fifty-one strays force a restart. The new start frame asks for block 1 with the same extra wait
// of 500, and block 2 then follows normally.
TEST_F(TransferTest, TheFiftyFirstStrayBlockRestartsAtTheWantedBlock) {
  DatalogPeer peer(pty, Records(5));
  peer.SetShape(StraysBeforeBlockOne(51));
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 500), 0u);
  ExpectBlock(0);
  ExpectBlock(1);
  ExpectBlock(2);
  auto starts = Starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(U32(starts[1], 9), 1u);     // at the wanted block
  EXPECT_EQ(U32(starts[1], 13), 500u);  // with the same extra wait
}

TEST_F(TransferTest, FramesOfOtherIdsNeverRestart) {
  DatalogPeer peer(pty, Records(3));
  // Two hundred frames of id 0x47 come before each block. They do not count as stray blocks, so
  // there is still only one start.
  peer.SetShape([](uint32_t index, const Bytes& data) {
    Bytes out;
    for (int k = 0; k < 200; ++k) {
      Bytes b = Frame({0x47, 0x00});
      out.insert(out.end(), b.begin(), b.end());
    }
    Bytes mine = DatalogPeer::BlockFrame(index, data);
    out.insert(out.end(), mine.begin(), mine.end());
    return out;
  });
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  ExpectBlock(0);
  ExpectBlock(1);
  EXPECT_EQ(Starts().size(), 1u);
}

// Block 0, then a short block numbered `shortIndex` where block 1 belongs,
// then blocks numbered 5; once block 1 is asked for again the receiver
// behaves.
DatalogPeer::Shape ShortBlockThenStrays(uint8_t shortIndex = 0) {
  // `shortSent` makes the short frame go out only once. `restarted` becomes true the second time
  // block 1 is asked for. Until then, blocks 2 and later are numbered 5; after that, every block
  // carries its real index.
  return [shortIndex, shortSent = false, restarted = false](uint32_t index, const Bytes& data) mutable {
    if (index == 1 && !shortSent) {
      shortSent = true;
      // A three-byte block payload with the id and the index bytes shortIndex and 0, and no data.
      return Frame({0x07, shortIndex, 0});
    }
    if (index == 1) restarted = true;
    if (index >= 2 && !restarted) return DatalogPeer::BlockFrame(5, data);
    return DatalogPeer::BlockFrame(index, data);
  };
}

// On kShortEndFirmware, a short block numbered 0 arriving where block 1 belongs ends the log. The
// read returns 11, and no restart is sent.
TEST_F(TransferTest, ShortBlockOfAnotherIndexEndsTheLogOnFirmware3_13_1_39) {
  DatalogPeer peer(pty, Records(4));
  peer.SetShape(ShortBlockThenStrays());
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  ExpectBlock(0, kShortEndFirmware);
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 1, kShortEndFirmware), 11u);
  EXPECT_EQ(Starts().size(), 1u);
}

// A short block naming a later block than the one wanted means blocks were
// lost before the end: even that firmware's rule must not drop them.
TEST_F(TransferTest, ShortBlockNamingALaterBlockIsNeverTakenForTheEnd) {
  // Here the short block is numbered 9, later than the wanted 1. Instead of ending the log, the
  // read restarts, then reads block 1.
  DatalogPeer peer(pty, Records(4));
  peer.SetShape(ShortBlockThenStrays(9));
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  ExpectBlock(0, kShortEndFirmware);
  ExpectBlock(1, kShortEndFirmware);
  EXPECT_EQ(Starts().size(), 2u);
}

TEST_F(TransferTest, ShortBlockOfAnotherIndexOnOtherFirmwareRestartsAtTheNextStray) {
  DatalogPeer peer(pty, Records(4));
  peer.SetShape(ShortBlockThenStrays());
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  ExpectBlock(0, "3.13.1.40");
  ExpectBlock(1, "3.13.1.40");  // after one stray block, not fifty-one
  auto starts = Starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(U32(starts[1], 9), 1u);
  ExpectBlock(2, "3.13.1.40");
  ExpectBlock(3, "3.13.1.40");
}

TEST_F(TransferTest, AReceiverThatNeverSettlesCannotHoldTheReadForever) {
  // With 300 records, the log cannot run out before the restarts do. Reading block 0 gives up with
  // 1 after kMaxRestartsPerBlock restarts.
  DatalogPeer peer(pty, Records(300));
  // Every block carries another index: each start ends in a restart.
  peer.SetShape([](uint32_t, const Bytes& data) { return DatalogPeer::BlockFrame(7, data); });
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 0, "1.0"), 1u);
  EXPECT_EQ(Starts().size(), size_t(1 + kMaxRestartsPerBlock));
}

TEST_F(TransferTest, ShortBlockOfTheWantedIndexIsTheEnd) {
  // With two records, asking for index 2 ends the log with 11 rather than failing with an error.
  DatalogPeer peer(pty, Records(2));
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  ExpectBlock(0);
  ExpectBlock(1);
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 2, "1.0"), 11u);
}

TEST_F(TransferTest, ThreeFailedReadsStopWaitAndRestartWithALongerExtraWait) {
  // The silent peer makes reads fail. After the ack for block 0 and two more acks, the third
  // failure stops the stream. The stream then waits and restarts at block 0 with the extra wait
  // raised from 1000 to 41000.
  DatalogPeer peer(pty, Records(3));
  peer.SetSilent(true);
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 1000), 0u);
  // Polls every 10 ms, for about ten seconds at most, for a stop frame. It then lets the peer
  // answer again, so the restarted stream delivers block 0.
  std::thread wake([&] {
    // Let the receiver speak again once the stream has been stopped.
    for (int i = 0; i < 1000; ++i) {
      for (auto& a : pty.Frames())
        if (a.payload[0] == 0x10 && a.payload[5] == 0) {
          peer.SetSilent(false);
          return;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  ExpectBlock(0);
  wake.join();
  auto frames = pty.Frames();
  // start, ack (block 0), ack, ack (after two failed reads), stop, start.
  ASSERT_GE(frames.size(), 6u);
  EXPECT_EQ(frames[1].payload, Bytes{0x06});
  EXPECT_EQ(frames[2].payload, Bytes{0x06});
  EXPECT_EQ(frames[3].payload, Bytes{0x06});
  EXPECT_EQ(frames[4].payload[0], 0x10);
  EXPECT_EQ(frames[4].payload[5], 0);
  EXPECT_EQ(frames[5].payload[0], 0x10);
  EXPECT_EQ(frames[5].payload[5], 1);
  EXPECT_EQ(U32(frames[5].payload, 9), 0u);
  EXPECT_EQ(U32(frames[5].payload, 13), 41000u);
  EXPECT_EQ(cmd.ExtraWait(), 41000u);
  // At least about two seconds must pass between the stop frame and the restart.
  auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(frames[5].at - frames[4].at);
  EXPECT_GE(pause.count(), 1950);
}

TEST_F(TransferTest, CancelEndsARecoveryInsteadOfRestarting) {
  // The cancel flag is already set, so recovering from the silent peer ends with 1, and no second
  // start is sent.
  DatalogPeer peer(pty, Records(3));
  peer.SetSilent(true);
  std::atomic<bool> cancel{true};
  cmd.SetTransferCancel(&cancel);
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 0, "1.0"), 1u);
  EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(TransferTest, RefusedStartAfterLostFramesGivesOne) {
  DatalogPeer peer(pty, Records(3));
  peer.SetSilent(true);
  ASSERT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
  // From now on every start is refused by the receiver.
  pty.SetResponder([](const Bytes& p) {
    if (p[0] == 0x10 && p[5] == 1) return Frame({0x03, 0x00});
    return p[0] == 0x10 ? Frame(p) : Bytes{};
  });
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 0, "1.0"), 1u);
}

// Indices outside 0 to 65535, and a null buffer, return 3 before anything is written to the port.
TEST_F(TransferTest, BlockIndexBeyondSixteenBitsIsRefusedUnsent) {
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 65536, "1.0"), 3u);
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, -1, "1.0"), 3u);
  EXPECT_EQ(cmd.ReadDatalogBlock(nullptr, 0, "1.0"), 3u);
  Settle();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TransferTest, ErrorReplyInTheStreamEndsTheRead) {
  // The ack is answered with error code 9, and that code ends the read.
  pty.SetResponder([](const Bytes& p) { return p[0] == 0x06 ? Frame({0x03, 0x09}) : Frame(p); });
  uint8_t buffer[256];
  EXPECT_EQ(cmd.ReadDatalogBlock(buffer, 0, "1.0"), 9u);
}

// A reply that came too late for its own command waits in the receive
// buffer; the next command must not take it for its answer.
TEST_F(TransferTest, ALateReplyInTheBufferIsPurgedBeforeTheNextCommand) {
  // The peer reports 42 records and a share of 0.25. GetDatalogInfo must discard the queued 0x24
  // reply first, or it would report 7 records.
  DatalogPeer peer(pty, Records(0), 0.25f);
  peer.SetReported(42);
  pty.Send(Frame({0x24, 7, 0, 0, 0, 0, 0, 0x80, 0x3F}));  // 7 records, all free: stale
  Settle();
  uint32_t records = 0;
  float share = 0;
  ASSERT_EQ(cmd.GetDatalogInfo(&records, &share), 0u);
  EXPECT_EQ(records, 42u);
  EXPECT_FLOAT_EQ(share, 0.25f);
  // And for a transfer start: a stale error reply must not end it.
  pty.Send(Frame({0x03, 0x05}));
  Settle();
  EXPECT_EQ(cmd.StartDatalogTransfer(0, 0), 0u);
}

TEST_F(TransferTest, DeleteTakesOnlyStatusOne) {
  // Deletion succeeds when the peer reports status 1. When the peer reports status 0, the call
  // returns 2.
  DatalogPeer peer(pty, Records(3));
  EXPECT_EQ(cmd.DeleteDatalogs(), 0u);
  EXPECT_TRUE(peer.Deleted());
  peer.SetDeleteStatus(0);
  EXPECT_EQ(cmd.DeleteDatalogs(), 2u);
}

}  // namespace
