// The last 20 lines of receiver output as text, for a raw view. Safe to add
// from the reader thread while the window thread reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace merrow {

class LineHistory {
 public:
  static constexpr int kLines = 20;
  // Longer lines are cut here; the rest of such a line up to its LF is skipped.
  static constexpr size_t kLineLength = 99;

  void add(const uint8_t* data, size_t count);
  // The finished lines, oldest first, without their CR LF.
  std::vector<std::string> lines() const;
  void clear();

 private:
  void end_line();

  mutable std::mutex mutex_;
  std::array<std::array<char, kLineLength + 1>, kLines> text_{};
  int current_ = 0;      // line being written, 0..19
  size_t column_ = 0;    // 0..kLineLength
  int finished_ = 0;     // how many lines hold text, up to kLines
  bool skipping_ = false;  // after a cut, until the line's LF
};

}  // namespace merrow
