// Collects SiRF binary frames (A0 A2, length, payload, checksum, B0 B3) from
// a byte stream that arrives in arbitrary pieces.
//
// A frame is taken by its length field. A start whose frame then does not end
// in B0 B3, fails its checksum or claims an impossible length costs only its
// own two start bytes: everything collected after them is scanned again, so
// good frames that a lying length swallowed are still found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <vector>

#include <monitor/sirf_frame.h>

namespace merrow {

class SirfCollector {
 public:
  static constexpr size_t kFrameCapacity = 1200;
  // Length field, payload and checksum must fit the frame buffer.
  static constexpr size_t kMaxPayload = kFrameCapacity - 4;

  // Takes the next bytes of the stream and calls onFrame(payload, size) for
  // every frame with a good length, checksum and end mark, in stream order.
  // The payload is valid only during the call.
  template <class OnFrame>
  void push(const uint8_t* data, size_t count, OnFrame&& onFrame) {
    size_t i = 0;
    while (i < count) {
      if (state_ == State::Waiting && previous_ != kSirfStart1) {
        // Text output holds no frame: nothing starts before the next A0.
        const void* start = std::memchr(data + i, kSirfStart1, count - i);
        if (start == nullptr) {
          previous_ = data[count - 1];
          return;
        }
        i = static_cast<size_t>(static_cast<const uint8_t*>(start) - data);
      }
      take(data[i++], onFrame);
    }
  }
  // Forgets a half-collected frame.
  void reset();

 private:
  enum class State { Waiting, Length, Body, EndFirst, EndSecond };
  enum class Step { More, Frame, Failed };

  template <class OnFrame>
  void take(uint8_t byte, OnFrame& onFrame) {
    const Step step = this->step(byte);
    if (step == Step::Frame) onFrame(payload(), payloadLength_);
    if (step != Step::Failed) return;
    // Rescan what the failed frame held. A start inside it may fail in turn;
    // its bytes then go first, ahead of the rest of this rescan.
    std::deque<uint8_t> queue(rescan_.begin(), rescan_.end());
    while (!queue.empty()) {
      const uint8_t next = queue.front();
      queue.pop_front();
      const Step inner = this->step(next);
      if (inner == Step::Frame) onFrame(payload(), payloadLength_);
      if (inner == Step::Failed) queue.insert(queue.begin(), rescan_.begin(), rescan_.end());
    }
  }

  Step step(uint8_t byte);
  // Ends a frame that is not one; rescan_ then holds the bytes after its start.
  Step fail(std::initializer_list<uint8_t> last);
  bool checksum_ok() const;
  const uint8_t* payload() const { return buffer_.data() + 2; }

  State state_ = State::Waiting;
  uint8_t previous_ = 0;
  size_t collected_ = 0;
  size_t payloadLength_ = 0;
  // Length field, payload and checksum; the start and end marks are not kept.
  std::array<uint8_t, kFrameCapacity> buffer_{};
  std::vector<uint8_t> rescan_;
};

}  // namespace merrow
