#include <monitor/sirf_collector.h>

#include <monitor/sirf_frame.h>

namespace merrow {

// The frame is taken by its length field and must then end in B0 B3. Looking
// for B0 B3 alone would cut a frame whose payload or checksum holds that pair.
bool SirfCollector::push(uint8_t byte) {
  const uint8_t before = previous_;
  previous_ = byte;
  switch (state_) {
    case State::Waiting:
      if (before == kSirfStart1 && byte == kSirfStart2) {
        state_ = State::Length;
        collected_ = 0;
      }
      return false;
    case State::Length:
      buffer_[collected_++] = byte;
      if (collected_ == 2) {
        payloadLength_ = (size_t{buffer_[0]} << 8) | buffer_[1];
        state_ = (payloadLength_ == 0 || payloadLength_ > kMaxPayload) ? State::Waiting : State::Body;
      }
      return false;
    case State::Body:
      buffer_[collected_++] = byte;
      if (collected_ == payloadLength_ + 4) state_ = State::EndFirst;
      return false;
    case State::EndFirst:
      state_ = (byte == kSirfEnd1) ? State::EndSecond : State::Waiting;
      return false;
    case State::EndSecond:
      state_ = State::Waiting;
      return byte == kSirfEnd2 && finish();
  }
  return false;
}

bool SirfCollector::finish() {
  const uint8_t* sum = buffer_.data() + 2 + payloadLength_;
  const uint16_t expected = static_cast<uint16_t>((sum[0] << 8) | sum[1]);
  return sirf_checksum(payload(), payloadLength_) == expected;
}

void SirfCollector::reset() {
  state_ = State::Waiting;
  previous_ = 0;
  collected_ = 0;
  payloadLength_ = 0;
}

}  // namespace merrow
