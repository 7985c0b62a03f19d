#include "output_queue.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace sim {
namespace {
constexpr double kBurstBytes = 64.0;  // about what a UART FIFO holds
// While bytes wait, the line is busy all along: a late wake-up of this thread
// is made up (up to this much), so a long transfer keeps the full line rate.
constexpr double kBusyCatchUpBytes = 512.0;
}

void OutputQueue::Push(Bytes bytes, Kind kind) {
  if (bytes.empty()) return;
  chunks_.push_back({std::move(bytes), 0, kind});
}

void OutputQueue::PushStream(Bytes bytes) {
  DropStream();
  Push(std::move(bytes), Kind::Stream);
}

void OutputQueue::DropStream() {
  std::erase_if(chunks_, [](const Chunk& c) { return c.kind == Kind::Stream && c.sent == 0; });
}

void OutputQueue::DropBlocks() {
  std::erase_if(chunks_, [](const Chunk& c) { return c.kind == Kind::Block && c.sent == 0; });
}

size_t OutputQueue::PendingBlocks() const {
  return static_cast<size_t>(std::count_if(chunks_.begin(), chunks_.end(),
                                           [](const Chunk& c) { return c.kind == Kind::Block; }));
}

void OutputQueue::Refill(Clock::time_point now) {
  if (lastRefill_ == Clock::time_point{}) lastRefill_ = now;
  const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
  const double cap = busy_ ? kBusyCatchUpBytes : kBurstBytes;
  credit_ = std::min(cap, credit_ + seconds * kLineBytesPerSecond);
  lastRefill_ = now;
}

int OutputQueue::Flush(int fd, Clock::time_point now) {
  if (pace_) Refill(now);
  const int result = WriteOut(fd);
  busy_ = !chunks_.empty();
  return result;
}

int OutputQueue::WriteOut(int fd) {
  while (!chunks_.empty()) {
    Chunk& c = chunks_.front();
    size_t n = c.bytes.size() - c.sent;
    if (pace_) n = std::min(n, static_cast<size_t>(credit_));
    if (n == 0) return 0;
    const ssize_t put = ::write(fd, c.bytes.data() + c.sent, n);
    if (put < 0) return errno == EAGAIN || errno == EINTR ? 0 : errno;
    c.sent += static_cast<size_t>(put);
    if (pace_) credit_ -= static_cast<double>(put);
    if (c.sent == c.bytes.size()) chunks_.pop_front();
    if (static_cast<size_t>(put) < n) return 0;  // the pty is full for now
  }
  return 0;
}

OutputQueue::Clock::time_point OutputQueue::NextPaceTime(Clock::time_point now) const {
  if (!pace_ || chunks_.empty() || credit_ >= 1.0) return Clock::time_point::max();
  // Wait until a few bytes' worth of line time has passed.
  return now + std::chrono::milliseconds(2);
}

}  // namespace sim
