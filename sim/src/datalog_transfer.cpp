/*
 * Runs the receiver's datalog block stream as a state machine that the caller polls. Start enters
 * Streaming from a first block. Next returns one step at a time: a stray block, a record block,
 * the end block, a link drop, or nothing. Ack empties the unacknowledged count that kAckWindow
 * caps, and Stop and Delete return the stream to Idle. TakeFault merges two fault sources: faults
 * planned by AddFault, each taken once, and a seeded random draw per block. Short blocks and the
 * stray end block are kept in their own fields.
 */
#include "datalog_transfer.h"

#include <algorithm>

#include "config_session.h"
#include "wire.h"

namespace sim {

// The log is clamped to kLogCapacity so that a longer log reports 0 instead of wrapping. For
// example, with a capacity of 6000, 1500 records give 0.75.
float DatalogTransfer::FreeShare() const {
  const uint32_t used = std::min<uint32_t>(static_cast<uint32_t>(log_.size()), kLogCapacity);
  return static_cast<float>(kLogCapacity - used) / static_cast<float>(kLogCapacity);
}

// deletes_ feeds generation(), so blocks queued before the delete count as void.
void DatalogTransfer::Delete() {
  log_.clear();
  reportedCount_.reset();
  ++deletes_;
  state_ = State::Idle;
  strays_.clear();
}

// Restarts from first whatever the previous state was. Planned faults already taken stay gone, so
// a restart from an earlier block goes through.
void DatalogTransfer::Start(uint32_t first, uint32_t extraWaitMicros, Clock::time_point now) {
  state_ = State::Streaming;
  next_ = first;
  unacked_ = 0;
  strays_.clear();
  corruptLeft_ = 0;
  resumeAt_ = now + std::chrono::microseconds(extraWaitMicros);
  ++counters_.starts;
}

void DatalogTransfer::Stop() {
  state_ = State::Idle;
  strays_.clear();
  ++counters_.stops;
}

// Counted even outside a stream, but it only resets the window while Streaming.
void DatalogTransfer::Ack() {
  ++counters_.acks;
  if (state_ == State::Streaming) unacked_ = 0;
}

// An index past the end repeats the last record's bytes. The index itself is cut to 16 bits.
Bytes DatalogTransfer::Block(uint32_t index) const {
  Bytes payload{kCmdDatalogBlock};
  wire::PutU16Le(payload, static_cast<uint16_t>(index));
  const LogRecordBytes bytes = EncodeLogRecord(log_[std::min<size_t>(index, log_.size() - 1)]);
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  return payload;
}

Bytes DatalogTransfer::EndBlock() const {
  const uint32_t count = static_cast<uint32_t>(log_.size());
  // A start past the end makes the end block name next_ instead of the count.
  uint32_t index = std::max(next_, count);
  // The faulty end block names the last record again, as an off-by-one would.
  if (strayEndPlanned_) index = index == 0 ? 0xFFFF : index - 1;
  Bytes payload{kCmdDatalogBlock};
  wire::PutU16Le(payload, static_cast<uint16_t>(index));
  return payload;
}

std::optional<DatalogTransfer::Fault> DatalogTransfer::TakeFault(uint32_t index) {
  if (auto it = planned_.find(index); it != planned_.end()) {
    Fault f = it->second;
    planned_.erase(it);
    return f;
  }
  // Each block draws once against perBlock. A hit picks the fault kind with a second draw.
  if (!random_ || rng_.Uniform(0, 1) >= random_->perBlock) return std::nullopt;
  const double pick = rng_.Uniform(0, 1);
  // Truncates a uniform draw and adds lo, so the result is aimed at lo through hi.
  auto some = [this](uint32_t lo, uint32_t hi) {
    return lo + static_cast<uint32_t>(rng_.Uniform(0, static_cast<double>(hi - lo + 1)));
  };
  if (pick < 0.30) return Fault{TransferFault::LoseBlocks, some(1, 3)};
  if (pick < 0.40) return Fault{TransferFault::CorruptBlocks, some(1, 2)};
  if (pick < 0.75) return Fault{TransferFault::StrayBlocks, some(1, 3)};
  if (pick < 0.82) return Fault{TransferFault::StrayBlocks, some(51, 60)};  // forces a new start
  if (pick < 0.95) {
    if (random_->stalls) return Fault{TransferFault::Stall, 1};
    return Fault{TransferFault::LoseBlocks, 1};
  }
  if (random_->dropLink) return Fault{TransferFault::DropLink, 1};
  return Fault{TransferFault::StrayBlocks, 1};
}

DatalogTransfer::Step DatalogTransfer::Next(Clock::time_point now) {
  // The loop continues only after a fault that sends nothing, such as lost blocks or queued
  // strays. Every other path returns a single step.
  while (state_ == State::Streaming && now >= resumeAt_) {
    // Queued strays go out before the next record and do not count against the window.
    if (!strays_.empty()) {
      Step s{Action::Send, std::move(strays_.front())};
      strays_.pop_front();
      ++counters_.strays;
      return s;
    }
    if (next_ >= log_.size()) {
      Step s{Action::Send, EndBlock()};
      // The stray end block fires once. Later end blocks name the true index.
      strayEndPlanned_ = false;
      state_ = State::Ended;
      ++counters_.endBlocks;
      // The end block names the count before the log grew; a later start
      // at that count finds the new records.
      if (!growth_.empty()) {
        counters_.grown = static_cast<uint32_t>(growth_.size());
        log_.insert(log_.end(), growth_.begin(), growth_.end());
        growth_.clear();
      }
      return s;
    }
    // Full window: nothing is sent until an Ack, and WakeTime reports max() meanwhile.
    if (unacked_ >= kAckWindow) return {};
    if (std::optional<Fault> f = TakeFault(next_)) {
      switch (f->kind) {
        case TransferFault::LoseBlocks: {
          // Lost blocks count as sent but are clamped to the records left. For example, at next_
          // 98 of 100 with count 3, only 2 are lost, and the next pass reaches the end block.
          const uint32_t lost = std::min<uint32_t>(f->count, static_cast<uint32_t>(log_.size()) - next_);
          next_ += lost;
          unacked_ += lost;  // the receiver believes it sent them
          counters_.lost += lost;
          continue;
        }
        // Strays count back from next_-1, then forward from next_+1 once none remain behind. For
        // example, next_ 2 with count 3 queues blocks 1, 0 and then 5.
        case TransferFault::StrayBlocks:
          for (uint32_t j = 0; j < f->count; ++j)
            strays_.push_back(Block(next_ > j ? next_ - 1 - j : next_ + 1 + j));
          continue;
        case TransferFault::Stall:
          state_ = State::Stalled;
          ++counters_.stalls;
          return {};
        case TransferFault::DropLink:
          return {Action::DropLink, {}};
        // Falls through to send the current block, which is marked corrupt along with the count-1
        // blocks after it.
        case TransferFault::CorruptBlocks:
          corruptLeft_ = f->count;
          break;
        case TransferFault::StrayEndBlock:
          strayEndPlanned_ = true;
          break;
        case TransferFault::ShortBlocks:  // kept apart by AddFault, never planned here
          break;
      }
    }
    Step s{Action::Send, Block(next_)};
    // Keeps the command byte, the two index bytes and the first kShortBlockBytes of the record.
    if (auto left = shortLeft_.find(next_); left != shortLeft_.end()) {
      s.payload.resize(3 + kShortBlockBytes);
      ++counters_.shortBlocks;
      if (--left->second == 0) shortLeft_.erase(left);
    }
    if (corruptLeft_ > 0) {
      --corruptLeft_;
      s.corrupt = true;
      ++counters_.corrupted;
    }
    // Only a block actually sent moves next_ and fills the window.
    ++next_;
    ++unacked_;
    ++counters_.blocksSent;
    return s;
  }
  return {};
}

DatalogTransfer::Clock::time_point DatalogTransfer::WakeTime() const {
  if (state_ != State::Streaming) return Clock::time_point::max();
  // With strays waiting, the end block due, or room in the window, the stream is due once any
  // start wait has passed.
  if (!strays_.empty() || next_ >= log_.size() || unacked_ < kAckWindow) return resumeAt_;
  return Clock::time_point::max();
}

// A count below 1 becomes 1. Short counts add up per block, so two calls for block 5 with 2 and 3
// make it short five times.
void DatalogTransfer::AddFault(TransferFault kind, uint32_t atBlock, uint32_t count) {
  if (kind == TransferFault::StrayEndBlock) {
    strayEndPlanned_ = true;
    return;
  }
  if (kind == TransferFault::ShortBlocks) {
    shortLeft_[atBlock] += std::max<uint32_t>(count, 1);
    return;
  }
  // A multimap keeps several faults at one block. Each visit to that block takes the first one
  // still left.
  planned_.emplace(atBlock, Fault{kind, std::max<uint32_t>(count, 1)});
}

void DatalogTransfer::SetRandomFaults(const RandomTransferFaults& r) {
  random_ = r;
  rng_ = Random(r.seed);
  // A given seed repeats the same faults. The stray end block is decided here once, by a coin
  // flip.
  if (r.strayEndBlock && rng_.Uniform(0, 1) < 0.5) strayEndPlanned_ = true;
}

// Only this call, Start, Stop or Delete moves a stream out of Stalled.
void DatalogTransfer::ClearFaults() {
  planned_.clear();
  shortLeft_.clear();
  random_.reset();
  strayEndPlanned_ = false;
  if (state_ == State::Stalled) state_ = State::Idle;
}

}  // namespace sim
