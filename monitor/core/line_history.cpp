#include <monitor/line_history.h>

namespace merrow {

void LineHistory::add(const uint8_t* data, size_t count) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < count; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      if (skipping_) {
        skipping_ = false;
      } else {
        end_line();
      }
      continue;
    }
    if (skipping_ || c == '\r') continue;
    text_[current_][column_++] = c;
    if (column_ == kLineLength) {
      end_line();
      skipping_ = true;
    }
  }
}

void LineHistory::end_line() {
  text_[current_][column_] = '\0';
  current_ = (current_ + 1) % kLines;
  column_ = 0;
  if (finished_ < kLines) ++finished_;
}

std::vector<std::string> LineHistory::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(finished_);
  for (int i = finished_; i > 0; --i) {
    const int line = (current_ - i + kLines) % kLines;
    out.emplace_back(text_[line].data());
  }
  return out;
}

void LineHistory::clear() {
  std::lock_guard lock(mutex_);
  text_ = {};
  current_ = 0;
  column_ = 0;
  finished_ = 0;
  skipping_ = false;
}

}  // namespace merrow
