/*
 * The reader copies bytes into a ring buffer under the mutex. The writer thread takes up to
 * kWriteChunk bytes at a time and writes them to the sink outside the lock. writing_ and idle_ let
 * close wait for a drain, and stop_ together with the sink's abort ends the thread.
 */
#include <monitor/capture_log.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace merrow {

CaptureLog::CaptureLog(std::unique_ptr<CaptureSink> sink, size_t capacity)
    : sink_(std::move(sink)), ring_(std::max<size_t>(capacity, 1)) {}

std::unique_ptr<CaptureLog> CaptureLog::start(std::unique_ptr<CaptureSink> sink, size_t capacity) {
  if (!sink) return nullptr;
  std::unique_ptr<CaptureLog> log(new CaptureLog(std::move(sink), capacity));
  try {
    // If the thread cannot start, log is destroyed here, and its close returns at once because
    // thread_ is not joinable.
    log->thread_ = std::thread(&CaptureLog::run, log.get());
  } catch (const std::system_error&) {
    return nullptr;
  }
  return log;
}

void CaptureLog::push(const uint8_t* bytes, size_t length) {
  if (bytes == nullptr || length == 0) return;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    // The push is all or nothing: with capacity 8 and 6 queued, a 3-byte push is dropped whole.
    if (length > ring_.size() - size_) {
      dropped_ += length;
      return;
    }
    size_t tail = (head_ + size_) % ring_.size();
    // With capacity 8, head 5 and size 2, tail is 7, so a 3-byte push puts 1 byte at 7 and 2 bytes
    // at 0.
    const size_t first = std::min(length, ring_.size() - tail);
    std::memcpy(ring_.data() + tail, bytes, first);
    std::memcpy(ring_.data(), bytes + first, length - first);
    size_ += length;
  }
  wake_.notify_one();
}

size_t CaptureLog::take(std::vector<uint8_t>& out) {
  const size_t count = std::min(size_, out.size());
  const size_t first = std::min(count, ring_.size() - head_);
  std::memcpy(out.data(), ring_.data() + head_, first);
  std::memcpy(out.data() + first, ring_.data(), count - first);
  head_ = (head_ + count) % ring_.size();
  size_ -= count;
  return count;
}

void CaptureLog::run() {
  std::vector<uint8_t> chunk(kWriteChunk);
  for (;;) {
    size_t count = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || size_ > 0; });
      // stop_ is checked before the queue, so nothing is written after close sets it.
      if (stop_) return;
      count = take(chunk);
      writing_ = true;
    }
    // The count is capped, so a sink that reports more than it was given cannot make count - put
    // wrap.
    const size_t put = std::min(sink_->write(chunk.data(), count), count);
    written_ += put;
    dropped_ += count - put;
    {
      std::lock_guard lock(mutex_);
      writing_ = false;
    }
    idle_.notify_all();
  }
}

void CaptureLog::close(std::chrono::milliseconds grace) {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    closing_ = true;
    idle_.wait_for(lock, grace, [this] { return size_ == 0 && !writing_; });
    stop_ = true;
    dropped_ += size_;
    size_ = 0;
  }
  wake_.notify_all();
  // The abort comes after stop_, so a blocked write returns and the thread then exits at its next
  // wait.
  sink_->abort();
  thread_.join();
  // The sink is released only after the join, so the thread never writes to a destroyed sink.
  sink_.reset();
}

size_t CaptureLog::queued() const {
  std::lock_guard lock(mutex_);
  return size_;
}

}  // namespace merrow
