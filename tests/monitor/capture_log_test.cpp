// The capture log's queue and writer, and its two destinations: a file and a
// forwarding port.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include <plat/device_map.h>

#include "../platform/temp_root.h"
#include <monitor/capture_log.h>
#include <monitor/capture_sink.h>
#include "pty_pair.h"

namespace {

using namespace std::chrono_literals;
using merrow::CaptureLog;
using merrow::CaptureSink;
using Bytes = std::vector<uint8_t>;

Bytes pattern(size_t count, uint8_t first) {
  Bytes bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

Bytes joined(std::initializer_list<const Bytes*> parts) {
  Bytes all;
  for (const Bytes* part : parts) all.insert(all.end(), part->begin(), part->end());
  return all;
}

// Keeps what it is given; while the gate is shut a write waits for it, as a
// slow disk would.
class GatedSink : public CaptureSink {
 public:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    bool aborted = false;
    bool waiting = false;  // a write is held at the gate
    Bytes got;
  };
  explicit GatedSink(std::shared_ptr<State> state) : state_(std::move(state)) {}

  size_t write(const uint8_t* bytes, size_t length) override {
    std::unique_lock lock(state_->mutex);
    state_->waiting = true;
    state_->changed.notify_all();
    state_->changed.wait(lock, [&] { return state_->open || state_->aborted; });
    state_->waiting = false;
    if (state_->aborted) return 0;
    state_->got.insert(state_->got.end(), bytes, bytes + length);
    return length;
  }
  void abort() override {
    std::lock_guard lock(state_->mutex);
    state_->aborted = true;
    state_->changed.notify_all();
  }

 private:
  std::shared_ptr<State> state_;
};

struct Gate {
  std::shared_ptr<GatedSink::State> state = std::make_shared<GatedSink::State>();

  std::unique_ptr<CaptureSink> sink() { return std::make_unique<GatedSink>(state); }
  void shut() {
    std::lock_guard lock(state->mutex);
    state->open = false;
  }
  void open() {
    std::lock_guard lock(state->mutex);
    state->open = true;
    state->changed.notify_all();
  }
  bool wait_for_held_write() {
    std::unique_lock lock(state->mutex);
    return state->changed.wait_for(lock, 2s, [&] { return state->waiting; });
  }
  Bytes got() {
    std::lock_guard lock(state->mutex);
    return state->got;
  }
  bool aborted() {
    std::lock_guard lock(state->mutex);
    return state->aborted;
  }
};

// Reads that wrap around the queue come out whole and in order.
TEST(CaptureLog, EveryQueuedByteReachesTheSinkInOrder) {
  Gate gate;
  gate.shut();
  auto log = CaptureLog::start(gate.sink(), 1000);
  ASSERT_TRUE(log);
  const Bytes a = pattern(300, 0), b = pattern(400, 50), c = pattern(400, 150), d = pattern(200, 7);
  log->push(a.data(), a.size());
  ASSERT_TRUE(gate.wait_for_held_write());  // a is with the sink, the queue empty
  log->push(b.data(), b.size());
  log->push(c.data(), c.size());  // runs past the end of the queue
  EXPECT_EQ(log->queued(), 800u);
  gate.open();
  log->push(d.data(), d.size());
  log->close();
  EXPECT_EQ(gate.got(), joined({&a, &b, &c, &d}));
  EXPECT_EQ(log->written(), 1300u);
  EXPECT_EQ(log->dropped(), 0u);
}

// A read that does not fit is dropped whole and counted; the ones that fit
// go on.
TEST(CaptureLog, FullQueueDropsWholeReadsAndCountsThem) {
  Gate gate;
  gate.shut();
  auto log = CaptureLog::start(gate.sink(), 1000);
  ASSERT_TRUE(log);
  const Bytes a = pattern(300, 1), b = pattern(600, 2), c = pattern(600, 3), d = pattern(400, 4);
  const Bytes huge = pattern(1001, 5);
  log->push(a.data(), a.size());
  ASSERT_TRUE(gate.wait_for_held_write());
  log->push(b.data(), b.size());
  log->push(c.data(), c.size());  // 400 free
  log->push(d.data(), d.size());  // fits exactly
  log->push(huge.data(), huge.size());
  EXPECT_EQ(log->dropped(), 1601u);
  gate.open();
  log->close();
  EXPECT_EQ(gate.got(), joined({&a, &b, &d}));
  EXPECT_EQ(log->written(), 1300u);
}

// A sink that never returns holds neither the pusher nor close(): the
// stalled write is cut short and every byte is accounted for.
TEST(CaptureLog, StalledSinkHoldsNeitherReaderNorClose) {
  Gate gate;
  gate.shut();
  auto log = CaptureLog::start(gate.sink(), 4096);
  ASSERT_TRUE(log);
  const Bytes read = pattern(512, 9);
  const auto before = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) log->push(read.data(), read.size());
  // A reader held by the sink would take forever; the margin is for load.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  EXPECT_GT(log->dropped(), 0u);
  EXPECT_LE(log->queued(), 4096u);

  const auto closing = std::chrono::steady_clock::now();
  log->close(20ms);
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s);
  EXPECT_TRUE(gate.aborted());
  EXPECT_EQ(log->written(), 0u);
  EXPECT_EQ(log->dropped(), 200u * 512u);

  log->push(read.data(), read.size());  // after close: ignored
  EXPECT_EQ(log->dropped(), 200u * 512u);
  EXPECT_EQ(log->queued(), 0u);
}

// A sink that takes only part of a chunk (a full disk) counts the rest.
TEST(CaptureLog, ShortWritesCountAsDropped) {
  class HalfSink : public CaptureSink {
   public:
    size_t write(const uint8_t*, size_t length) override { return length / 2; }
    void abort() override {}
  };
  EXPECT_EQ(CaptureLog::start(nullptr), nullptr);
  auto log = CaptureLog::start(std::make_unique<HalfSink>());
  ASSERT_TRUE(log);
  const Bytes read = pattern(100, 0);
  log->push(read.data(), read.size());
  log->close();
  EXPECT_EQ(log->written(), 50u);
  EXPECT_EQ(log->dropped(), 50u);
}

Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(CaptureSinks, FileIsAppendedToOrOverwritten) {
  TempRoot root;
  const auto path = root.path() / "Log.nmea";
  const Bytes first = pattern(10, 'a'), second = pattern(5, 'A'), third = pattern(3, '0');
  std::unique_ptr<CaptureSink> sink;
  ASSERT_EQ(merrow::open_file_sink(path.string(), false, sink), 0);
  EXPECT_EQ(sink->write(first.data(), first.size()), first.size());
  ASSERT_EQ(merrow::open_file_sink(path.string(), false, sink), 0);  // closes the first
  EXPECT_EQ(sink->write(second.data(), second.size()), second.size());
  sink.reset();
  EXPECT_EQ(file_bytes(path), joined({&first, &second}));

  ASSERT_EQ(merrow::open_file_sink(path.string(), true, sink), 0);
  EXPECT_EQ(sink->write(third.data(), third.size()), third.size());
  sink->abort();
  EXPECT_EQ(sink->write(third.data(), third.size()), 0u) << "nothing after abort";
  sink.reset();
  EXPECT_EQ(file_bytes(path), third);

  EXPECT_EQ(merrow::open_file_sink((root.path() / "missing" / "Log.nmea").string(), false, sink), ENOENT);
  EXPECT_EQ(sink, nullptr);
}

TEST(CaptureSinks, PortForwardsExclusively) {
  TempRoot root;
  monitor_test::PtyPair target;
  ASSERT_TRUE(target.ok());
  ASSERT_TRUE(plat::MapComPort(1, target.slave_path()));
  std::unique_ptr<CaptureSink> sink;
  EXPECT_EQ(merrow::open_port_sink(7, 57600, sink), ENOENT);
  ASSERT_EQ(merrow::open_port_sink(1, 57600, sink), 0);
  const Bytes everyValue = pattern(256, 0), controls{'\r', '\n', 0x11, 0x13};
  const Bytes bytes = joined({&everyValue, &controls});
  EXPECT_EQ(sink->write(bytes.data(), bytes.size()), bytes.size());
  EXPECT_EQ(target.receive(bytes.size(), 1000ms), bytes) << "raw: no translation, no flow control";

  std::unique_ptr<CaptureSink> second;
  EXPECT_EQ(merrow::open_port_sink(1, 57600, second), EBUSY);
}

// A port whose peer stopped reading: a write gives up after its short
// time-out, and abort() ends a long one at once.
TEST(CaptureSinks, PortNobodyReadsGivesUp) {
  TempRoot root;
  monitor_test::PtyPair target;
  ASSERT_TRUE(target.ok());
  ASSERT_GT(target.fill_towards_master(), 0u);
  ASSERT_TRUE(plat::MapComPort(1, target.slave_path()));
  const Bytes chunk = pattern(CaptureLog::kWriteChunk, 0);

  std::unique_ptr<CaptureSink> sink;
  ASSERT_EQ(merrow::open_port_sink(1, 57600, sink), 0);
  auto before = std::chrono::steady_clock::now();
  EXPECT_LT(sink->write(chunk.data(), chunk.size()), chunk.size());
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, 150ms);
  EXPECT_LT(waited, 10s);
  sink.reset();

  // At 1200 baud the time-out is seconds long; abort does not wait for it.
  EXPECT_GT(merrow::forward_write_timeout_ms(1200, CaptureLog::kWriteChunk), 5000u);
  ASSERT_EQ(merrow::open_port_sink(1, 1200, sink), 0);
  before = std::chrono::steady_clock::now();
  std::thread writer([&] { sink->write(chunk.data(), chunk.size()); });
  std::this_thread::sleep_for(50ms);
  sink->abort();
  writer.join();
  // Well inside the write's own time-out, with room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - before,
            std::chrono::milliseconds(merrow::forward_write_timeout_ms(1200, CaptureLog::kWriteChunk) / 2));
}

}  // namespace
