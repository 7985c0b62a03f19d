// Bytes waiting to go out to the product. Replies always queue; a streamed
// epoch that nobody has started to read is replaced by the next one, so a
// port that nobody reads never backs up. With pacing on, bytes leave no
// faster than 57600 baud 8N1 carries them.
#pragma once

#include <chrono>
#include <deque>

#include "sim/receiver.h"

namespace sim {

class OutputQueue {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kLineBytesPerSecond = 5760.0;

  explicit OutputQueue(bool pace) : pace_(pace) {}

  void PushReply(Bytes bytes) { Push(std::move(bytes), false); }
  void PushStream(Bytes bytes);
  // Drops streamed output not yet begun (entering the configuration protocol).
  void DropStream();
  bool Empty() const { return chunks_.empty(); }

  // Writes what the pace allows to fd (non-blocking). Returns 0, or an errno
  // value when the descriptor failed (EAGAIN is not a failure).
  int Flush(int fd, Clock::time_point now);
  // When to try again if pacing holds bytes back; max() when nothing waits on the pace.
  Clock::time_point NextPaceTime(Clock::time_point now) const;

 private:
  struct Chunk {
    Bytes bytes;
    size_t sent = 0;
    bool stream = false;
  };
  void Push(Bytes bytes, bool stream);
  void Refill(Clock::time_point now);

  bool pace_;
  std::deque<Chunk> chunks_;
  double credit_ = 0;
  Clock::time_point lastRefill_{};
};

}  // namespace sim
