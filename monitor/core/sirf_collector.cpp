#include <monitor/sirf_collector.h>

#include <monitor/sirf_frame.h>

namespace merrow {

// The frame is taken by its length field and must then end in B0 B3. Looking
// for B0 B3 alone would cut a frame whose payload or checksum holds that pair.
SirfCollector::Step SirfCollector::step(uint8_t byte) {
  const uint8_t before = previous_;
  previous_ = byte;
  switch (state_) {
    case State::Waiting:
      if (before == kSirfStart1 && byte == kSirfStart2) {
        state_ = State::Length;
        collected_ = 0;
      }
      return Step::More;
    case State::Length:
      buffer_[collected_++] = byte;
      if (collected_ < 2) return Step::More;
      payloadLength_ = (size_t{buffer_[0]} << 8) | buffer_[1];
      if (payloadLength_ == 0 || payloadLength_ > kMaxPayload) return fail({});
      state_ = State::Body;
      return Step::More;
    case State::Body:
      buffer_[collected_++] = byte;
      if (collected_ == payloadLength_ + 4) state_ = State::EndFirst;
      return Step::More;
    case State::EndFirst:
      if (byte != kSirfEnd1) return fail({byte});
      state_ = State::EndSecond;
      return Step::More;
    case State::EndSecond:
      if (byte != kSirfEnd2 || !checksum_ok()) return fail({kSirfEnd1, byte});
      state_ = State::Waiting;
      return Step::Frame;
  }
  return Step::More;
}

SirfCollector::Step SirfCollector::fail(std::initializer_list<uint8_t> last) {
  rescan_.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(collected_));
  rescan_.insert(rescan_.end(), last.begin(), last.end());
  state_ = State::Waiting;
  // The rescan begins after the A2 of the failed start, which pairs with nothing.
  previous_ = kSirfStart2;
  collected_ = 0;
  return Step::Failed;
}

bool SirfCollector::checksum_ok() const {
  const uint8_t* sum = buffer_.data() + 2 + payloadLength_;
  const uint16_t expected = static_cast<uint16_t>((sum[0] << 8) | sum[1]);
  return sirf_checksum(payload(), payloadLength_) == expected;
}

void SirfCollector::reset() {
  state_ = State::Waiting;
  previous_ = 0;
  collected_ = 0;
  payloadLength_ = 0;
  rescan_.clear();
}

}  // namespace merrow
