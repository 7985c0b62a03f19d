/*
 * Keeps a ring of the last kLines lines seen on the stream, each either a text line cut from the
 * bytes by add or a binary frame recorded by add_frame, and gives them back oldest first as
 * strings. add builds the current line in current_, drops carriage returns, and stores it in the
 * next slot on a line feed unless it held a non-text byte or was already cut off. add, add_frame,
 * lines and clear each take mutex_, so the reader can add while another thread reads.
 */
#include <monitor/line_history.h>

#include <algorithm>
#include <cstdio>

namespace merrow {
namespace {

// Printable ASCII or tab; any other byte marks the current line as binary.
bool text_byte(uint8_t c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

}  // namespace

void LineHistory::add(const uint8_t* data, size_t count) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t c = data[i];
    if (c == '\n') {
      // A line with a non-text byte is dropped, and one already stored when it filled kLineLength
      // is not stored twice; either way the line feed starts a fresh line.
      if (!skipping_ && !binary_) finish_text_line();
      column_ = 0;
      skipping_ = binary_ = false;
      continue;
    }
    // A sentence start after binary bytes begins a line of its own.
    if (c == '$' && binary_) {
      column_ = 0;
      skipping_ = binary_ = false;
    }
    if (skipping_ || c == '\r') continue;
    if (!text_byte(c)) binary_ = true;
    current_[column_++] = static_cast<char>(c);
    // A full line is stored now and skipping_ drops the rest up to the line feed, so column_ never
    // runs past the end of current_.
    if (column_ == kLineLength) {
      if (!binary_) finish_text_line();
      column_ = 0;
      skipping_ = true;
    }
  }
}

void LineHistory::finish_text_line() {
  Slot& slot = next_slot();
  slot.frame = false;
  slot.size = slot.kept = column_;
  std::copy(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(column_), slot.bytes.begin());
}

void LineHistory::add_frame(const uint8_t* payload, size_t size) {
  // A null payload is recorded as an empty frame rather than copied from.
  if (payload == nullptr) size = 0;
  std::lock_guard lock(mutex_);
  Slot& slot = next_slot();
  slot.frame = true;
  slot.size = size;
  // Only the first kFrameBytesShown bytes are kept; size keeps the full length so that frame_line
  // can add " ...".
  slot.kept = size < kFrameBytesShown ? size : kFrameBytesShown;
  std::copy(payload, payload + slot.kept, slot.bytes.begin());
}

LineHistory::Slot& LineHistory::next_slot() {
  Slot& slot = slots_[next_];
  next_ = (next_ + 1) % kLines;
  if (finished_ < kLines) ++finished_;
  return slot;
}

std::vector<std::string> LineHistory::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(finished_);
  // Walks from the oldest stored slot to the newest; adding kLines before the modulo keeps the
  // index non-negative. In a ring of 4 with next_ 1 and four lines stored, it reads slots 1, 2, 3,
  // 0.
  for (int i = finished_; i > 0; --i) {
    const Slot& slot = slots_[(next_ - i + kLines) % kLines];
    if (slot.frame) {
      out.push_back(frame_line(slot.bytes.data(), slot.kept, slot.size));
    } else {
      out.emplace_back(reinterpret_cast<const char*>(slot.bytes.data()), slot.kept);
    }
  }
  return out;
}

void LineHistory::clear() {
  std::lock_guard lock(mutex_);
  // Old slot bytes stay, but finished_ 0 hides them from lines().
  next_ = 0;
  finished_ = 0;
  column_ = 0;
  binary_ = skipping_ = false;
}

// The first payload byte is shown as the id, then each kept byte as two hex digits. Kept bytes
// 0x29 0x00 of a 91-byte payload give "SiRF id 41, 91 bytes: 29 00 ...".
std::string frame_line(const uint8_t* shown, size_t shownCount, size_t payloadSize) {
  if (shown == nullptr || shownCount == 0 || payloadSize == 0) return "SiRF empty frame";
  char head[48];
  std::snprintf(head, sizeof head, "SiRF id %u, %zu bytes:", static_cast<unsigned>(shown[0]), payloadSize);
  std::string line = head;
  line.reserve(line.size() + shownCount * 3 + 4);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < shownCount; ++i) {
    line.push_back(' ');
    line.push_back(kHex[shown[i] >> 4]);
    line.push_back(kHex[shown[i] & 0x0F]);
  }
  if (shownCount < payloadSize) line += " ...";
  return line;
}

}  // namespace merrow
