// The last 20 lines of receiver output, for the raw view: the text lines as
// they came, and one line per binary frame (its message id, its length and
// the payload in hex). Safe to add from the reader thread while the window
// thread reads.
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
  // Longer text lines are cut here; the rest of such a line up to its LF is
  // skipped.
  static constexpr size_t kLineLength = 99;
  // Frame lines show this many payload bytes, then "...".
  static constexpr size_t kFrameBytesShown = 128;

  // Text output. A line holding a byte that is no printable text (binary
  // data between two line ends) is left out.
  void add(const uint8_t* data, size_t count);
  // One binary frame's payload (message id first).
  void add_frame(const uint8_t* payload, size_t size);
  // The finished lines, oldest first, without their CR LF.
  std::vector<std::string> lines() const;
  void clear();

 private:
  void push_line(std::string line);

  mutable std::mutex mutex_;
  std::array<std::string, kLines> lines_{};
  int next_ = 0;       // slot of the next finished line, 0..19
  int finished_ = 0;   // how many slots hold a line, up to kLines
  std::string current_;  // the text line being collected
  bool binary_ = false;  // the current line held a byte that is not text
  bool skipping_ = false;  // after a cut, until the line's LF
};

// "SiRF id 2, 41 bytes: 02 FF D6 ..."
std::string frame_line(const uint8_t* payload, size_t size, size_t bytesShown);

}  // namespace merrow
