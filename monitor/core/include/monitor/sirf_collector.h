// Collects SiRF binary frames (A0 A2, length, payload, checksum, B0 B3) from
// a byte stream that arrives in arbitrary pieces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace merrow {

class SirfCollector {
 public:
  static constexpr size_t kFrameCapacity = 1200;
  // Length field, payload and checksum must fit the frame buffer.
  static constexpr size_t kMaxPayload = kFrameCapacity - 4;

  // Takes the next byte of the stream. True when it completed a frame with a
  // good checksum and end mark; payload() then holds it until the next push.
  bool push(uint8_t byte);
  const uint8_t* payload() const { return buffer_.data() + 2; }
  size_t payload_size() const { return payloadLength_; }
  // Forgets a half-collected frame.
  void reset();

 private:
  enum class State { Waiting, Length, Body, EndFirst, EndSecond };

  bool finish();

  State state_ = State::Waiting;
  uint8_t previous_ = 0;
  size_t collected_ = 0;
  size_t payloadLength_ = 0;
  // Length field, payload and checksum; the start and end marks are not kept.
  std::array<uint8_t, kFrameCapacity> buffer_{};
};

}  // namespace merrow
