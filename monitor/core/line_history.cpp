#include <monitor/line_history.h>

#include <cstdio>

namespace merrow {
namespace {

bool text_byte(uint8_t c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

}  // namespace

void LineHistory::add(const uint8_t* data, size_t count) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t c = data[i];
    if (c == '\n') {
      if (!skipping_ && !binary_) push_line(std::move(current_));
      current_.clear();
      skipping_ = binary_ = false;
      continue;
    }
    // A sentence start after binary bytes begins a line of its own.
    if (c == '$' && binary_) {
      current_.clear();
      skipping_ = binary_ = false;
    }
    if (skipping_ || c == '\r') continue;
    if (!text_byte(c)) binary_ = true;
    current_.push_back(static_cast<char>(c));
    if (current_.size() == kLineLength) {
      if (!binary_) push_line(std::move(current_));
      current_.clear();
      skipping_ = true;
    }
  }
}

void LineHistory::add_frame(const uint8_t* payload, size_t size) {
  std::string line = frame_line(payload, size, kFrameBytesShown);
  std::lock_guard lock(mutex_);
  push_line(std::move(line));
}

void LineHistory::push_line(std::string line) {
  lines_[next_] = std::move(line);
  next_ = (next_ + 1) % kLines;
  if (finished_ < kLines) ++finished_;
}

std::vector<std::string> LineHistory::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(finished_);
  for (int i = finished_; i > 0; --i) out.push_back(lines_[(next_ - i + kLines) % kLines]);
  return out;
}

void LineHistory::clear() {
  std::lock_guard lock(mutex_);
  lines_ = {};
  next_ = 0;
  finished_ = 0;
  current_.clear();
  binary_ = skipping_ = false;
}

std::string frame_line(const uint8_t* payload, size_t size, size_t bytesShown) {
  if (payload == nullptr || size == 0) return "SiRF empty frame";
  char head[48];
  std::snprintf(head, sizeof head, "SiRF id %u, %zu bytes:", static_cast<unsigned>(payload[0]), size);
  std::string line = head;
  const size_t shown = size < bytesShown ? size : bytesShown;
  line.reserve(line.size() + shown * 3 + 4);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < shown; ++i) {
    line.push_back(' ');
    line.push_back(kHex[payload[i] >> 4]);
    line.push_back(kHex[payload[i] & 0x0F]);
  }
  if (shown < size) line += " ...";
  return line;
}

}  // namespace merrow
