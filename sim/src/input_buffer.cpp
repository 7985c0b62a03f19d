/*
 * Cuts bytes appended from the product into messages, keeping a read position into one buffer.
 * Each Next call scans from that position and returns one item, or None to wait for more bytes.
 * The position is left at the start of any message that is not yet complete. Append first drops
 * the consumed bytes, so the buffer holds only unread bytes plus the new ones.
 */
#include "input_buffer.h"

#include <algorithm>

#include "wire.h"

namespace sim {

void InputBuffer::Append(const uint8_t* data, size_t n) {
  Compact();
  buf_.insert(buf_.end(), data, data + n);
}

void InputBuffer::Compact() {
  if (pos_ == 0) return;
  buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
  pos_ = 0;
}

StreamItem InputBuffer::NextStreamItem() {
  StreamItem item;
  const size_t size = buf_.size();
  while (pos_ < size) {
    const uint8_t b = buf_[pos_];
    // A line ends at the first CR or LF. For CR LF, the LF is left behind, and the next scan skips
    // it as a stray byte.
    if (b == '$') {
      const size_t limit = std::min(size, pos_ + kMaxLine);
      for (size_t t = pos_ + 1; t < limit; ++t) {
        if (buf_[t] == '\r' || buf_[t] == '\n') {
          item.kind = StreamItem::Sentence;
          item.line.assign(buf_.begin() + static_cast<std::ptrdiff_t>(pos_),
                           buf_.begin() + static_cast<std::ptrdiff_t>(t));
          pos_ = t + 1;
          return item;
        }
      }
      // After kMaxLine bytes with no line end, only the '$' is dropped, and scanning resumes at
      // the byte after it.
      if (size - pos_ < kMaxLine) return item;  // line not complete yet
      ++pos_;  // too long to be a sentence
      continue;
    }
    // Start pair, big-endian length, payload, big-endian checksum and end pair make n + 8 bytes; a
    // 9-byte payload needs 17. Any mismatch skips only the first byte.
    if (b == wire::kSirfStart1) {
      if (size - pos_ < 2) return item;
      if (buf_[pos_ + 1] != wire::kSirfStart2) { ++pos_; continue; }
      if (size - pos_ < 4) return item;
      const size_t n = wire::GetU16Be(&buf_[pos_ + 2]);
      if (n == 0 || n > wire::kSirfMaxPayload) { ++pos_; continue; }
      if (size - pos_ < n + 8) return item;
      const uint8_t* p = &buf_[pos_ + 4];
      const bool ok = wire::GetU16Be(p + n) == wire::SirfChecksum(p, n) &&
                      p[n + 2] == wire::kSirfEnd1 && p[n + 3] == wire::kSirfEnd2;
      if (!ok) { ++pos_; continue; }
      item.kind = StreamItem::Sirf;
      item.payload.assign(p, p + n);
      pos_ += n + 8;
      return item;
    }
    ++pos_;
  }
  return item;
}

// Frames use a little-endian length and one XOR byte, n + 7 bytes in all. A complete frame that
// fails its checks is reported as BadFrame rather than skipped silently.
ConfigItem InputBuffer::NextConfigItem() {
  ConfigItem item;
  const size_t size = buf_.size();
  while (pos_ < size) {
    if (buf_[pos_] != wire::kFrameStart1) { ++pos_; continue; }
    if (size - pos_ < 2) return item;
    if (buf_[pos_ + 1] != wire::kFrameStart2) { ++pos_; continue; }
    if (size - pos_ < 4) return item;
    const size_t n = wire::GetU16Le(&buf_[pos_ + 2]);
    if (n == 0 || n > wire::kFrameMaxPayload) { ++pos_; continue; }
    if (size - pos_ < n + 7) return item;
    const uint8_t* p = &buf_[pos_ + 4];
    const bool ok = p[n] == wire::XorChecksum(p, n) && p[n + 1] == wire::kFrameEnd1 &&
                    p[n + 2] == wire::kFrameEnd2;
    if (!ok) {
      // Look for a real start inside what looked like this frame.
      pos_ += 2;
      item.kind = ConfigItem::BadFrame;
      return item;
    }
    item.kind = ConfigItem::Frame;
    item.payload.assign(p, p + n);
    pos_ += n + 7;
    return item;
  }
  return item;
}

}  // namespace sim
