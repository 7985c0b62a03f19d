// Cuts the receiver's byte stream, as it comes from the port in reads of up
// to 512 bytes, into blocks of complete messages for the parsers.
//
// A sentence that is still open at the end of a read (a '$' followed only by
// text, no line end yet) stays behind and is handed over whole with the next
// read. Binary frames need no such care: the frame collector carries a frame
// across blocks, so binary bytes are handed over at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace merrow {

enum class MessageKind { Nmea, Binary };

struct HandOver {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // The kind of the most recent message start in the block (a '$', or an
  // A0 A2 pair); the previous kind when the block holds no start.
  MessageKind kind = MessageKind::Nmea;
};

class MessageCutter {
 public:
  static constexpr size_t kCapacity = 1200;
  static constexpr size_t kReadSize = 512;
  // An open sentence longer than this is no sentence and is handed over.
  static constexpr size_t kMaxKept = kCapacity - kReadSize;

  // Takes the bytes of one read (at most kReadSize; the rest of a longer
  // piece is left to the caller, see push_all) and returns the block of
  // complete messages, valid until the next call. Returns how many bytes of
  // data it took in *taken.
  HandOver push(const uint8_t* data, size_t count, size_t* taken);

  // Feeds any amount of data in read-sized pieces, calling sink(HandOver)
  // for every non-empty block.
  template <class Sink>
  void push_all(const uint8_t* data, size_t count, Sink&& sink) {
    while (count > 0) {
      size_t taken = 0;
      const HandOver block = push(data, count, &taken);
      if (block.size > 0) sink(block);
      data += taken;
      count -= taken;
    }
  }

  // Bytes kept back for the next read.
  size_t kept() const { return pendingSize_; }
  void reset();

 private:
  std::array<uint8_t, kCapacity> pending_{};
  size_t pendingSize_ = 0;
  std::array<uint8_t, kCapacity> handOver_{};
  MessageKind kind_ = MessageKind::Nmea;
};

}  // namespace merrow
