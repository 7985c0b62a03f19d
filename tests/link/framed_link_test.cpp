#include <link/framed_link.h>

#include <plat/trace.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "../platform/temp_root.h"
#include "pty_peer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FramedLinkTest : ::testing::Test {
  TempRoot root;
  PtyPeer peer{3};
  FramedLink link;
  void SetUp() override { ASSERT_EQ(link.OpenPort(57600, 3), 0u); }
  void WaitForBytes(size_t n) {
    for (int i = 0; i < 200 && peer.Received().size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  uint32_t Read(Bytes* out) {
    uint8_t payload[kMaxPayload];
    uint32_t n = 0;
    uint32_t r = link.BinRead(payload, &n);
    if (r == 0) out->assign(payload, payload + n);
    return r;
  }
};

TEST(FrameCodec, XorSumAndPayloadBuilderStayInBounds) {
  const uint8_t p[] = {0x15, 0x01};
  EXPECT_EQ(XorSum(p, 2), 0x14);
  EXPECT_EQ(XorSum(p, 1), 0x15);
  EXPECT_EQ(XorSum(p, 0), 0);
  EXPECT_EQ(XorSum(nullptr, 4), 3);
  CmdPayload payload;
  uint8_t big[CmdPayload::kCapacity] = {};
  EXPECT_EQ(payload.Append(big, 100), 0u);
  EXPECT_EQ(payload.Append(big, 21), 3u);  // would pass the end: refused, nothing written
  EXPECT_EQ(payload.Size(), 100u);
  EXPECT_EQ(payload.Append(big, 20), 0u);
  EXPECT_EQ(payload.Size(), CmdPayload::kCapacity);
  EXPECT_EQ(payload.AppendByte(1), 3u);
}

TEST(FrameCodec, BaudTable) {
  EXPECT_EQ(BaudRateIndex(57600), 4);
  EXPECT_EQ(BaudRateIndex(14400), -1);
}

TEST_F(FramedLinkTest, WritesFramesByteExact) {
  const uint8_t one[] = {0x47};
  ASSERT_EQ(link.BinWrite(one, 1), 0u);
  WaitForBytes(8);
  EXPECT_EQ(peer.Received(), (Bytes{0xAA, 0x55, 0x01, 0x00, 0x47, 0x47, 0x33, 0xCC}));
  uint8_t big[kMaxPayload + 1] = {};
  EXPECT_EQ(link.BinWrite(big, kMaxPayload + 1), 3u);
  EXPECT_EQ(link.BinWrite(nullptr, 1), 3u);
  ASSERT_EQ(link.BinWrite(big, kMaxPayload), 0u);
  WaitForBytes(8 + kMaxPayload + 7);
  EXPECT_EQ(peer.Received().size(), 8 + kMaxPayload + 7);
}

TEST_F(FramedLinkTest, ReadsFramesAfterNoiseAndChecksLengths) {
  Bytes got;
  // NMEA text and an AA AA 55 that must not count as a start.
  std::string noise = "$GPGGA,1,2,3*00\r\n";
  Bytes in(noise.begin(), noise.end());
  in.insert(in.end(), {0xAA, 0xAA, 0x55, 0x01});
  Bytes f = Frame({0x49, 0x01, 0x02});
  in.insert(in.end(), f.begin(), f.end());
  peer.Send(in);
  ASSERT_EQ(Read(&got), 0u);
  EXPECT_EQ(got, (Bytes{0x49, 0x01, 0x02}));

  // Length 1 and 257 refused; 2 and 256 accepted.
  peer.Send({0xAA, 0x55, 0x01, 0x00});
  EXPECT_EQ(Read(&got), 3u);
  peer.Send({0xAA, 0x55, 0x01, 0x01});
  EXPECT_EQ(Read(&got), 3u);
  peer.Send(Frame({0x02, 0x00}));
  ASSERT_EQ(Read(&got), 0u);
  EXPECT_EQ(got.size(), 2u);
  Bytes full(kMaxPayload, 0x5A);
  peer.Send(Frame(full));
  ASSERT_EQ(Read(&got), 0u);
  EXPECT_EQ(got, full);
}

TEST_F(FramedLinkTest, BadEndMarkAndBadChecksumFail) {
  std::vector<std::string> traces;
  plat::SetTraceHook([&](std::string_view t) { traces.emplace_back(t); });
  Bytes f = Frame({0x02, 0x00});
  f[f.size() - 1] = 0xCD;
  peer.Send(f);
  Bytes got;
  EXPECT_EQ(Read(&got), 3u);
  f = Frame({0x02, 0x00});
  f[6] ^= 0x01;
  peer.Send(f);
  EXPECT_EQ(Read(&got), 3u);
  plat::SetTraceHook({});
  ASSERT_GE(traces.size(), 2u);
  EXPECT_EQ(traces.front(), "**BinRead: tail code error**\r\n");
  EXPECT_EQ(traces.back(), "**BinRead: checksum error**\r\n");
}

TEST_F(FramedLinkTest, ContinuousNoiseWithoutStartTimesOut) {
  std::atomic<bool> stop{false};
  std::thread noise([&] {
    while (!stop) {
      peer.Send({'$', 'G', 'P', 0xAA, 0x00});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  Bytes got;
  auto start = Clock::now();
  EXPECT_EQ(Read(&got), 1u);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  stop = true;
  noise.join();
  EXPECT_GE(waited.count(), 2000);
  // Only that it ends: a loaded machine may stretch the window a lot.
  EXPECT_LT(waited.count(), 10000);
}

TEST_F(FramedLinkTest, SilenceAfterStartMarkFailsOnTheMissingByte) {
  peer.Send({0xAA, 0x55, 0x03});
  Bytes got;
  auto start = Clock::now();
  EXPECT_EQ(Read(&got), 1u);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
            10000);
}

// Read system calls this thread has made so far; -1 when the system does not say.
long ReadCallsOfThisThread() {
  std::ifstream io("/proc/thread-self/io");
  std::string field;
  long value = -1;
  while (io >> field) {
    if (field == "syscr:") {
      io >> value;
      return value;
    }
    io >> field;
  }
  return -1;
}

// A burst as the receiver sends its datalog blocks: frames back to back, with
// noise, a false start, a refused length and a bad checksum among them. Every
// frame comes out as before, from a handful of reads rather than one a byte.
TEST_F(FramedLinkTest, ABurstOfFramesIsCutFromBulkReads) {
  constexpr int kFrames = 100;
  Bytes burst;
  auto add = [&burst](const Bytes& b) { burst.insert(burst.end(), b.begin(), b.end()); };
  for (int i = 0; i < kFrames; ++i) {
    Bytes payload(55, uint8_t(i));
    payload[0] = 0x07;
    add(Frame(payload));
    if (i == 10) add({'$', 'G', 'P', 0xAA, 0xAA, 0x55, 0x01});  // noise and no start
    if (i == 20) add({0xAA, 0x55, 0x01, 0x00});                 // length 1: refused
    if (i == 30) {
      Bytes bad = Frame({0x07, 0x01, 0x02});
      bad[7] ^= 0xFF;  // checksum
      add(bad);
    }
  }
  const long before = ReadCallsOfThisThread();
  if (before < 0) GTEST_SKIP() << "no read count for this thread";
  peer.Send(burst);
  std::vector<uint32_t> results;
  Bytes got;
  int frames = 0;
  while (frames < kFrames) {
    const uint32_t r = Read(&got);
    results.push_back(r);
    if (r == 1) break;  // a time-out: something was lost
    if (r != 0) continue;
    ASSERT_EQ(got.size(), 55u);
    EXPECT_EQ(got[1], uint8_t(frames)) << "frame " << frames;
    ++frames;
  }
  const long reads = ReadCallsOfThisThread() - before;
  EXPECT_EQ(frames, kFrames);
  // The refused length and the bad checksum each fail one read, nothing else.
  EXPECT_EQ(std::count(results.begin(), results.end(), 3u), 2);
  // 6 300 bytes: one read a byte would be thousands.
  EXPECT_LT(reads, kFrames / 4) << reads << " reads";
}

// What the link took in ahead of the frame it returned goes with a purge, as
// it would from the port; an abort fails the reads the buffer could serve.
TEST_F(FramedLinkTest, PurgeAndAbortApplyToFramesAlreadyTakenIn) {
  Bytes two = Frame({0x11, 0x01});
  const Bytes second = Frame({0x12, 0x02});
  two.insert(two.end(), second.begin(), second.end());
  peer.Send(two);
  Bytes got;
  ASSERT_EQ(Read(&got), 0u);
  EXPECT_EQ(got, (Bytes{0x11, 0x01}));
  EXPECT_EQ(link.PurgeReceive(), 0u);
  peer.Send(Frame({0x13, 0x03}));
  ASSERT_EQ(Read(&got), 0u);
  EXPECT_EQ(got, (Bytes{0x13, 0x03}));

  peer.Send(two);
  ASSERT_EQ(Read(&got), 0u);
  link.AbortIo();
  EXPECT_EQ(Read(&got), 3u);
  // Opening again starts clean: nothing from before the open is read.
  ASSERT_EQ(link.OpenPort(57600, 3), 0u);
  peer.Send(Frame({0x14, 0x04}));
  ASSERT_EQ(Read(&got), 0u);
  EXPECT_EQ(got, (Bytes{0x14, 0x04}));
}

TEST_F(FramedLinkTest, TextWriteLimitAndRawWrite) {
  std::string text(256, 'x');
  EXPECT_EQ(link.WriteText(text.c_str()), 0u);
  text += 'y';
  EXPECT_EQ(link.WriteText(text.c_str()), 3u);
  EXPECT_EQ(link.WriteText(nullptr), 3u);
  const uint8_t raw[] = {0xA0, 0xA2};
  EXPECT_EQ(link.WriteRaw(raw, 2), 0u);
  WaitForBytes(258);
  Bytes expect(256, 'x');
  expect.push_back(0xA0);
  expect.push_back(0xA2);
  EXPECT_EQ(peer.Received(), expect);
}

TEST(FramedLinkPort, OpenAndCloseRecordPortAndBaud) {
  TempRoot root;
  FramedLink link;
  EXPECT_EQ(link.OpenPort(57600, -1), 3u);
  EXPECT_EQ(link.OpenPort(57600, 9), 3u);  // not in the device map
  PtyPeer peer(9);
  ASSERT_EQ(link.OpenPort(57600, 9), 0u);
  EXPECT_EQ(link.PortNumber(), 9);
  EXPECT_EQ(link.BaudRate(), 57600u);
  ASSERT_EQ(link.OpenPort(9600, 9), 0u);  // a second open reopens
  EXPECT_EQ(link.ClosePort(), 0u);
  EXPECT_EQ(link.PortNumber(), -1);
  EXPECT_EQ(link.BaudRate(), 0u);
  EXPECT_EQ(link.ClosePort(), 0u);
  uint8_t b;
  EXPECT_EQ(link.ReadBytes(&b, 1), 3u);  // not open
  uint8_t buf[300];
  EXPECT_EQ(link.ReadBytes(buf, 257), 3u);
}

// The other end of a pseudo-terminal that reads only once the link has
// closed: whatever the close discarded is missing then, every time.
struct ReaderAfterClose {
  ReaderAfterClose() {
    char name[256];
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    path = name;
  }
  ~ReaderAfterClose() { ::close(master); }
  // Everything the link wrote; the read ends when the closed side has no more.
  Bytes ReadAll() {
    Bytes got;
    uint8_t buf[256];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
    return got;
  }
  int master = -1;
  std::string path;
};

TEST(FramedLinkPort, BothLogoutFramesGoOutBeforeTheClose) {
  TempRoot root;
  const uint8_t logout[] = {0x44};
  const Bytes one = Frame({0x44});
  Bytes both = one;
  both.insert(both.end(), one.begin(), one.end());
  for (int run = 0; run < 200; ++run) {
    ReaderAfterClose other;
    FramedLink link;
    ASSERT_EQ(link.Open(other.path.c_str(), 57600), kSpOk);
    ASSERT_EQ(link.BinWrite(logout, 1), 0u);
    ASSERT_EQ(link.BinWrite(logout, 1), 0u);
    ASSERT_EQ(link.ClosePort(), 0u);
    ASSERT_EQ(other.ReadAll(), both) << "run " << run;
  }
}

}  // namespace
