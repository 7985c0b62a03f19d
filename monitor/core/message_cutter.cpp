#include <monitor/message_cutter.h>

#include <algorithm>
#include <cstring>

#include <monitor/sirf_frame.h>

namespace merrow {
namespace {

bool printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

HandOver MessageCutter::push(const uint8_t* data, size_t count, size_t* taken) {
  const size_t take = std::min(count, kReadSize);
  if (taken) *taken = take;
  if (take > 0) std::memcpy(pending_.data() + pendingSize_, data, take);
  const size_t size = pendingSize_ + take;

  // The most recent message start decides the kind of the block.
  for (size_t i = size; i-- > 0;) {
    if (pending_[i] == '$') {
      kind_ = MessageKind::Nmea;
      break;
    }
    if (pending_[i] == kSirfStart1 && i + 1 < size && pending_[i + 1] == kSirfStart2) {
      kind_ = MessageKind::Binary;
      break;
    }
  }

  // Keep an open sentence: a '$' after which only text follows, no line end.
  size_t cut = size;
  for (size_t i = size; i-- > 0;) {
    if (!printable(pending_[i])) break;
    if (pending_[i] == '$') {
      if (size - i <= kMaxKept) cut = i;
      break;
    }
  }

  std::memcpy(handOver_.data(), pending_.data(), cut);
  const size_t kept = size - cut;
  std::memmove(pending_.data(), pending_.data() + cut, kept);
  pendingSize_ = kept;
  return HandOver{handOver_.data(), cut, kind_};
}

void MessageCutter::reset() {
  pendingSize_ = 0;
  kind_ = MessageKind::Nmea;
}

}  // namespace merrow
