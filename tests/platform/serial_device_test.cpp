/*
 * Tests SerialDevice against a pseudo-terminal: the device opens the slave side by its path while
 * the test sends and reads on the master side. The tests check read time-outs from CommTimeouts,
 * the mode that returns at once, exclusive open, a refused baud rate, and errors when the other
 * end goes away. They also check Abort from another thread, Purge, ReadAvailable, and that Close
 * still delivers what was written. Time bounds are wide to leave room for scheduling.
 */
#include <plat/serial_device.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds on the monotonic clock, so wall-clock changes do not skew the bounds.
long MsSince(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A pseudo-terminal pair: the test plays the receiver on the master side.
struct Pty {
  Pty() {
    char name[256];
    // openpty writes the slave's path into name, which is kept as path.
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    ::close(slave);  // the device under test opens it by its path
    slave = -1;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  void Send(const std::string& s) { ASSERT_EQ(::write(master, s.data(), s.size()), ssize_t(s.size())); }
  // slave is always -1 after construction; master is closed by the destructor unless a test closed
  // it and set it to -1.
  int master = -1, slave = -1;
  std::string path;
};

// 5 ms per byte for both directions, a per-test read constant, and a fixed 150 ms write constant.
plat::CommTimeouts LinkTimeouts(uint32_t constant) {
  plat::CommTimeouts t;
  t.readTotalMultiplier = 5;
  t.readTotalConstant = constant;
  t.writeTotalMultiplier = 5;
  t.writeTotalConstant = 150;
  return t;
}

TEST(SerialDevice, ReadsWhatCameAndTimesOutOnSilence) {
  Pty pty;
  plat::SerialDevice port;
  ASSERT_EQ(port.Open(pty.path), 0);
  ASSERT_EQ(port.SetLine(57600), 0);
  port.SetTimeouts(LinkTimeouts(300));
  pty.Send("abc");
  char buf[8] = {};
  size_t got = 0;
  ASSERT_EQ(port.Read(buf, 3, &got), 0);
  EXPECT_EQ(std::string(buf, got), "abc");
  // Nothing arrives: the total time-out passes with 0 bytes and no error.
  auto start = Clock::now();
  ASSERT_EQ(port.Read(buf, 1, &got), 0);
  EXPECT_EQ(got, 0u);
  long waited = MsSince(start);
  // For one byte the total is 300 + 5 × 1 = 305 ms, so at least 300 and well under 800.
  EXPECT_GE(waited, 300);
  EXPECT_LT(waited, 800);
  // A short read returns what came when the time passes.
  pty.Send("z");
  // Asking for 4 bytes with 1 there waits up to 300 + 5 × 4 = 320 ms, then returns the 1.
  ASSERT_EQ(port.Read(buf, 4, &got), 0);
  EXPECT_EQ(got, 1u);
}

TEST(SerialDevice, ReturnAtOnceModeDoesNotWait) {
  Pty pty;
  plat::SerialDevice port;
  ASSERT_EQ(port.Open(pty.path), 0);
  plat::CommTimeouts t;
  // readInterval at kMaxDword, with the totals left at their defaults, selects returning at once
  // with whatever is buffered.
  t.readInterval = plat::kMaxDword;
  port.SetTimeouts(t);
  char buf[512];
  size_t got = 99;
  auto start = Clock::now();
  ASSERT_EQ(port.Read(buf, sizeof buf, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_LT(MsSince(start), 50);
  pty.Send("$GPGGA");
  // The pause lets the bytes reach the slave before the read that does not wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(port.Read(buf, sizeof buf, &got), 0);
  EXPECT_EQ(std::string(buf, got), "$GPGGA");
}

TEST(SerialDevice, OpenIsExclusiveAndRefusedBaudKeepsPortOpen) {
  Pty pty;
  plat::SerialDevice first, second;
  ASSERT_EQ(first.Open(pty.path), 0);
  // A second open of the same path is refused with EBUSY while the first holds it.
  EXPECT_EQ(second.Open(pty.path), EBUSY);
  // 14400 is refused with EINVAL, and the port stays open.
  EXPECT_EQ(first.SetLine(14400), EINVAL);
  EXPECT_TRUE(first.IsOpen());
  EXPECT_EQ(first.Close(), 0);
  // Closing an already closed device still returns 0.
  EXPECT_EQ(first.Close(), 0);
  EXPECT_EQ(second.Open(pty.path), 0);
  // A failed open leaves the object closed, though it was open just before.
  EXPECT_EQ(second.Open("/nonexistent/tty"), ENOENT);
  EXPECT_FALSE(second.IsOpen());
}

TEST(SerialDevice, PortThatDisappearsWhileReadGivesErrorNotHang) {
  Pty pty;
  plat::SerialDevice port;
  ASSERT_EQ(port.Open(pty.path), 0);
  port.SetTimeouts(plat::CommTimeouts{});  // wait without limit
  std::thread dropper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::close(pty.master);
    pty.master = -1;
  });
  char buf[4];
  size_t got = 0;
  auto start = Clock::now();
  // Closing the master ends the unlimited read with EIO well within 2 s instead of blocking.
  EXPECT_EQ(port.Read(buf, sizeof buf, &got), EIO);
  EXPECT_LT(MsSince(start), 2000);
  dropper.join();
  size_t put = 0;
  port.SetTimeouts(LinkTimeouts(300));
  // With the other end gone, a write fails as well.
  EXPECT_NE(port.Write("x", 1, &put), 0);
}

TEST(SerialDevice, AbortEndsABlockedReadAtOnce) {
  Pty pty;
  plat::SerialDevice port;
  ASSERT_EQ(port.Open(pty.path), 0);
  // A 5000 ms constant means only Abort can end the read inside the 1000 ms bound.
  port.SetTimeouts(LinkTimeouts(5000));
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    port.Abort();
  });
  char buf[1];
  size_t got = 0;
  auto start = Clock::now();
  EXPECT_EQ(port.Read(buf, 1, &got), ECANCELED);
  EXPECT_LT(MsSince(start), 1000);
  canceller.join();
  // The next open starts clean.
  ASSERT_EQ(port.Open(pty.path), 0);
  pty.Send("k");
  ASSERT_EQ(port.Read(buf, 1, &got), 0);
  EXPECT_EQ(got, 1u);
}

TEST(SerialDevice, PurgeDiscardsReceivedBytes) {
  Pty pty;
  plat::SerialDevice port;
  ASSERT_EQ(port.Open(pty.path), 0);
  port.SetTimeouts(LinkTimeouts(100));
  pty.Send("stale");
  // The pause puts "stale" in the input before Purge clears the receive side only.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  port.Purge(true, false);
  pty.Send("new");
  char buf[8];
  size_t got = 0;
  ASSERT_EQ(port.Read(buf, 8, &got), 0);
  EXPECT_EQ(std::string(buf, got), "new");
  size_t put = 0;
  ASSERT_EQ(port.Write("hello", 5, &put), 0);
  EXPECT_EQ(put, 5u);
  char back[8];
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The five written bytes reach the master.
  EXPECT_EQ(::read(pty.master, back, sizeof back), 5);
}

TEST(SerialDevice, ReadAvailableTakesWhatIsThereOrWaitsForTheFirstByte) {
  Pty pty;
  plat::SerialDevice port;
  ASSERT_EQ(port.Open(pty.path), 0);
  char buf[64];
  size_t got = 99;
  auto start = Clock::now();
  // With nothing there, the call waits the full 100 ms and returns 0 bytes without error.
  ASSERT_EQ(port.ReadAvailable(buf, sizeof buf, 100, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_GE(MsSince(start), 90);
  pty.Send("0123456789");
  // What came, never more than asked for; the rest stays for the next read.
  std::string all;
  while (all.size() < 10) {
    // Each call returns 1 to 4 bytes, so the 10 bytes take at least three calls.
    ASSERT_EQ(port.ReadAvailable(buf, 4, 2000, &got), 0);
    ASSERT_GT(got, 0u);
    ASSERT_LE(got, 4u);
    all.append(buf, got);
  }
  EXPECT_EQ(all, "0123456789");
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pty.Send("x");
  });
  // The call returns once the first byte comes after about 30 ms, not after the full 5000 ms.
  ASSERT_EQ(port.ReadAvailable(buf, sizeof buf, 5000, &got), 0);
  later.join();
  EXPECT_EQ(std::string(buf, got), "x");
  port.Abort();
  // After Abort, even a call with a zero wait returns ECANCELED.
  EXPECT_EQ(port.ReadAvailable(buf, sizeof buf, 0, &got), ECANCELED);
}

// What the other end had not read yet when the port closed still reaches it:
// the close lets the output go and discards only what came in. The other end
// reads only after the close, so a close that threw the output away would
// lose it every time.
TEST(SerialDevice, CloseRightAfterAWriteLosesNothingWritten) {
  // Repeated 200 times, since a close that dropped output might lose it only in some runs.
  for (int run = 0; run < 200; ++run) {
    Pty pty;
    plat::SerialDevice port;
    ASSERT_EQ(port.Open(pty.path), 0);
    port.SetTimeouts(LinkTimeouts(100));
    // This input is still unread on the device side at the close, while the master must receive
    // exactly the 10 written bytes.
    pty.Send("unread input");
    size_t put = 0;
    ASSERT_EQ(port.Write("last words", 10, &put), 0);
    ASSERT_EQ(put, 10u);
    ASSERT_EQ(port.Close(), 0);
    std::string got;
    char buf[64];
    ssize_t n;
    while ((n = ::read(pty.master, buf, sizeof buf)) > 0) got.append(buf, size_t(n));
    ASSERT_EQ(got, "last words") << "run " << run;
  }
}

}  // namespace
