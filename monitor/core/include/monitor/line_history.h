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
  // A line as it came: text, or the first bytes of a frame's payload. It is
  // formatted only when read, so the reader does no formatting.
  struct Slot {
    bool frame = false;
    size_t size = 0;   // text length, or the whole payload's length
    size_t kept = 0;   // bytes held in `bytes`
    std::array<uint8_t, kFrameBytesShown> bytes{};
  };
  static_assert(kFrameBytesShown >= kLineLength);

  Slot& next_slot();
  void finish_text_line();

  mutable std::mutex mutex_;
  std::array<Slot, kLines> slots_{};
  int next_ = 0;       // slot of the next finished line, 0..19
  int finished_ = 0;   // how many slots hold a line, up to kLines
  std::array<char, kLineLength> current_{};  // the text line being collected
  size_t column_ = 0;
  bool binary_ = false;    // the current line held a byte that is not text
  bool skipping_ = false;  // after a cut, until the line's LF
};

// "SiRF id 2, 41 bytes: 02 FF D6 ...": the id and the whole payload's
// length, the shown bytes in hex, and " ..." when they are not all of it.
std::string frame_line(const uint8_t* shown, size_t shownCount, size_t payloadSize);

}  // namespace merrow
