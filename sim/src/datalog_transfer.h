// The receiver's datalog memory and its block stream.
//
// How the stream behaves (the product only sees the frames):
// - A start (0x10, mode 1, first block F, extra wait W) is echoed; after W
//   microseconds the receiver sends block F, F+1, ... without being asked,
//   each as 07 + u16 index LE + the 52 record bytes.
// - Flow control: the receiver stops after 100 blocks that no DatalogAck
//   (0x06) has followed; each Ack opens room for another 100. A product that
//   acknowledges before every hundredth block never sees the stream pause.
// - After the last record the receiver sends a short end block: 07 + u16
//   index of the block after the last (the count, cut to 16 bits), and the
//   stream ends. A start at or past the end gets the end block at once.
// - A stop (0x10, mode 0) is echoed and ends the stream; blocks not yet on the
//   line are not sent. A new start restarts the stream at its first block.
// - Acks outside a stream are ignored; nothing answers an Ack.
// Faults fire once, when the stream first reaches their block, so a restart
// from an earlier block goes through; a short block is short the first N
// times it is sent.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "sim/datalog.h"
#include "sim/receiver.h"
#include "sim_random.h"

namespace sim {

inline constexpr uint32_t kAckWindow = 100;

class DatalogTransfer {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Action { None, Send, DropLink };
  struct Step {
    Action action = Action::None;
    Bytes payload;         // Send: a 0x07 payload (frame it before sending)
    bool corrupt = false;  // Send: with a wrong checksum
  };

  void SetLog(std::vector<LogRecord> log) { log_ = std::move(log); }
  // Records the log gains when the stream first sends its end block.
  void SetGrowth(std::vector<LogRecord> more) { growth_ = std::move(more); }
  const std::vector<LogRecord>& Log() const { return log_; }
  // What GetDatalogInfo reports; a set override may differ from the log.
  uint32_t ReportedCount() const { return reportedCount_ ? *reportedCount_ : static_cast<uint32_t>(log_.size()); }
  void SetReportedCount(std::optional<uint32_t> n) { reportedCount_ = n; }
  float FreeShare() const;
  void Delete();

  void Start(uint32_t first, uint32_t extraWaitMicros, Clock::time_point now);
  void Stop();
  void Ack();
  // No block before t (a start's echo that leaves late).
  void HoldUntil(Clock::time_point t) { resumeAt_ = std::max(resumeAt_, t); }
  bool Streaming() const { return state_ == State::Streaming; }

  // The next thing the stream does now, if anything.
  Step Next(Clock::time_point now);
  // Earliest moment Next may have something to send, max() when only input
  // (an Ack or a start) can move the stream on.
  Clock::time_point WakeTime() const;

  void AddFault(TransferFault kind, uint32_t atBlock, uint32_t count);
  void SetRandomFaults(const RandomTransferFaults& r);
  void ClearFaults();

  const TransferCounters& counters() const { return counters_; }
  // Changes at every start, stop and delete: blocks queued before are void.
  uint32_t generation() const { return counters_.starts + counters_.stops + deletes_; }

 private:
  enum class State { Idle, Streaming, Stalled, Ended };
  struct Fault {
    TransferFault kind;
    uint32_t count;
  };
  Bytes Block(uint32_t index) const;
  Bytes EndBlock() const;
  std::optional<Fault> TakeFault(uint32_t index);

  std::vector<LogRecord> log_;
  std::optional<uint32_t> reportedCount_;
  State state_ = State::Idle;
  uint32_t next_ = 0;
  uint32_t unacked_ = 0;
  Clock::time_point resumeAt_{};
  std::deque<Bytes> strays_;  // stray blocks due before the next block
  uint32_t corruptLeft_ = 0;  // blocks still to send with a wrong checksum
  std::multimap<uint32_t, Fault> planned_;
  std::map<uint32_t, uint32_t> shortLeft_;  // block -> times still to send it short
  std::vector<LogRecord> growth_;
  bool strayEndPlanned_ = false;
  std::optional<RandomTransferFaults> random_;
  Random rng_{1};
  TransferCounters counters_;
  uint32_t deletes_ = 0;
};

}  // namespace sim
