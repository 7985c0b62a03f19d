/*
 * Spoils configuration replies on request. Counted faults drop, corrupt or prefix a framed reply;
 * refusals replace a command's answer with a 03 error; a delay holds replies back. A positive
 * count is used up one reply at a time, a negative count never runs out, and zero means off.
 */
#include "reply_faults.h"

#include "wire.h"

namespace sim {
namespace {

Bytes NoiseBytes() {
  // A stray NMEA line and lone start bytes; "AA AA 55" must not pass for a start.
  const std::string line = wire::NmeaSentence("GPTXT,01,01,02,SWITCHING");
  Bytes b(line.begin(), line.end());
  b.insert(b.end(), {0xAA, 0x00, 0xAA, 0xAA, 0x55});
  return b;
}

}  // namespace

void ReplyFaults::Clear() {
  for (int& c : counts_) c = 0;
  refusals_.clear();
  delay_ = Ms(0);
  delayCount_ = 0;
}

bool ReplyFaults::Take(ReplyFault fault) {
  int& count = counts_[static_cast<int>(fault)];
  if (count == 0) return false;
  if (count > 0) --count;
  return true;
}

std::optional<Bytes> ReplyFaults::RefusalFor(uint8_t id) {
  auto r = refusals_.find(id);
  if (r == refusals_.end() || r->second.count == 0) return std::nullopt;
  if (r->second.count > 0) --r->second.count;
  return Bytes{0x03, r->second.code};
}

bool ReplyFaults::Apply(Bytes& frame, size_t payloadSize) {
  // Drop is checked first, so a dropped reply uses up no other fault's count.
  if (Take(ReplyFault::Drop)) return false;
  if (Take(ReplyFault::CorruptChecksum)) frame[4 + payloadSize] ^= 0xFF;
  if (Take(ReplyFault::CorruptEndMark)) frame.back() ^= 0x01;
  if (Take(ReplyFault::NoiseBefore)) {
    Bytes noisy = NoiseBytes();
    noisy.insert(noisy.end(), frame.begin(), frame.end());
    frame.swap(noisy);
  }
  return true;
}

ReplyFaults::Ms ReplyFaults::TakeDelay() {
  if (delayCount_ == 0 || delay_.count() <= 0) return Ms(0);
  if (delayCount_ > 0) --delayCount_;
  return delay_;
}

}  // namespace sim
