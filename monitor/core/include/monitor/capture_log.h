// The capture log: a copy of every byte the receiver sends, as read, to a file
// or another port. The reader thread only copies the bytes into a bounded
// queue; a writer thread of the log's own empties it into the sink. When the
// sink cannot keep up (a full disk, a port nobody reads) the queue fills and
// further reads are dropped and counted, so the monitor keeps reading and
// parsing whatever happens to the log.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <monitor/capture_sink.h>

namespace merrow {

class CaptureLog {
 public:
  static constexpr size_t kDefaultCapacity = 64 * 1024;
  // The most the writer hands the sink at once: one read's worth.
  static constexpr size_t kWriteChunk = 512;
  static constexpr std::chrono::milliseconds kCloseGrace{250};

  // Starts the writer thread on sink; nullptr when it cannot start.
  static std::unique_ptr<CaptureLog> start(std::unique_ptr<CaptureSink> sink, size_t capacity = kDefaultCapacity);
  ~CaptureLog() { close(); }
  CaptureLog(const CaptureLog&) = delete;
  CaptureLog& operator=(const CaptureLog&) = delete;

  // Reader thread: queues the bytes of one read, or drops them all when they
  // do not fit. Never waits for the sink.
  void push(const uint8_t* bytes, size_t length);

  // Gives the writer up to grace to write what is queued, then cuts a
  // stalled write short, ends the thread and closes the sink. What was not
  // written by then counts as dropped. Later pushes are ignored.
  void close(std::chrono::milliseconds grace = kCloseGrace);

  uint64_t written() const { return written_.load(); }
  uint64_t dropped() const { return dropped_.load(); }
  size_t queued() const;

 private:
  CaptureLog(std::unique_ptr<CaptureSink> sink, size_t capacity);
  void run();
  // Moves up to out.size() queued bytes into out; mutex_ held.
  size_t take(std::vector<uint8_t>& out);

  std::unique_ptr<CaptureSink> sink_;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // data queued, or stop
  std::condition_variable idle_;  // queue empty and no write under way
  std::vector<uint8_t> ring_;
  size_t head_ = 0;  // oldest queued byte
  size_t size_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool stop_ = false;

  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace merrow
