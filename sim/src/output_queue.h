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

  void PushReply(Bytes bytes) { Push(std::move(bytes), Kind::Reply); }
  void PushStream(Bytes bytes);
  // Datalog blocks queue like replies, but a stop or restart voids the ones
  // not yet begun.
  void PushBlock(Bytes bytes) { Push(std::move(bytes), Kind::Block); }
  // Drops streamed output not yet begun (entering the configuration protocol).
  void DropStream();
  void DropBlocks();
  size_t PendingBlocks() const;
  bool Empty() const { return chunks_.empty(); }

  // Writes what the pace allows to fd (non-blocking). Returns 0, or an errno
  // value when the descriptor failed (EAGAIN is not a failure).
  int Flush(int fd, Clock::time_point now);
  // When to try again if pacing holds bytes back; max() when nothing waits on the pace.
  Clock::time_point NextPaceTime(Clock::time_point now) const;

 private:
  enum class Kind { Reply, Stream, Block };
  struct Chunk {
    Bytes bytes;
    size_t sent = 0;
    Kind kind = Kind::Reply;
  };
  void Push(Bytes bytes, Kind kind);
  void Refill(Clock::time_point now);
  int WriteOut(int fd);

  bool pace_;
  std::deque<Chunk> chunks_;
  double credit_ = 0;
  bool busy_ = false;  // bytes were left waiting at the last flush
  Clock::time_point lastRefill_{};
};

}  // namespace sim
