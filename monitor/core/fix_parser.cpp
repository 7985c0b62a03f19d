/*
 * Implements the parser's constructor and its locked accessors: the model copy behind snapshot and
 * the message hook, the reset of the parse state, and the lock-free seen flags and intervals.
 */
#include <monitor/fix_parser.h>

#include <ctime>

#include <monitor/local_time.h>

namespace merrow {

FixParser::FixParser(TickSource ticks) : ticks_(ticks) {
  // The zone of the environment, as it stands when the model is created.
  tzset();
  biasSeconds_ = current_bias_seconds();
}

void FixParser::snapshot(FixModel& destination) {
  std::lock_guard lock(mutex_);
  copy_model(destination);
}

void FixParser::message_taken() {
  if (!hook_) return;
  FixModel now;
  copy_model(now);
  // No lock is taken here, because the hook runs with mutex_ already held, which copy_model
  // requires.
  hook_(now, binaryMode_.load());
}

void FixParser::copy_model(FixModel& destination) {
  if (binaryMode_.load()) {
    std::array<SatelliteInView, kSlotCount> packed{};
    size_t used = 0;
    for (const TrackerChannel& ch : binary_.channels) {
      if (ch.prn == 0) continue;
      packed[used++] = {ch.prn, ch.elevation, ch.signal, ch.azimuth};
    }
    // When no channel is tracked, the previous in-view slots are kept; otherwise all 12 slots are
    // replaced, and unused slots are zero.
    if (used > 0) model_.inView = packed;
  }
  destination = model_;
}

void FixParser::clear() {
  std::lock_guard lock(mutex_);
  model_ = {};
  binary_ = {};
  collector_.reset();
}

bool FixParser::seen(Sentence type) const { return seen_[static_cast<int>(type)].load(); }

void FixParser::clear_seen() {
  for (auto& flag : seen_) flag.store(false);
}

uint32_t FixParser::interval_ms(Sentence type) const { return interval_[static_cast<int>(type)].load(); }

BinaryDetails FixParser::binary_details() const {
  std::lock_guard lock(mutex_);
  return binary_;
}

}  // namespace merrow
