#include "output_queue.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace sim {
namespace {
constexpr double kBurstBytes = 64.0;  // about what a UART FIFO holds
}

void OutputQueue::Push(Bytes bytes, bool stream) {
  if (bytes.empty()) return;
  chunks_.push_back({std::move(bytes), 0, stream});
}

void OutputQueue::PushStream(Bytes bytes) {
  DropStream();
  Push(std::move(bytes), true);
}

void OutputQueue::DropStream() {
  std::erase_if(chunks_, [](const Chunk& c) { return c.stream && c.sent == 0; });
}

void OutputQueue::Refill(Clock::time_point now) {
  if (lastRefill_ == Clock::time_point{}) lastRefill_ = now;
  const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
  credit_ = std::min(kBurstBytes, credit_ + seconds * kLineBytesPerSecond);
  lastRefill_ = now;
}

int OutputQueue::Flush(int fd, Clock::time_point now) {
  if (pace_) Refill(now);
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
