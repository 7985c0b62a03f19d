// Bytes received from the product, cut into the messages of the current mode:
// "$" lines and SiRF binary messages while streaming, configuration frames
// while in the configuration protocol. Messages may arrive split across reads
// in any way; a start mark whose message never completes is given up at the
// first byte that proves it wrong, so nothing here grows without bound.
#pragma once

#include <cstddef>
#include <string>

#include "sim/receiver.h"

namespace sim {

struct StreamItem {
  enum Kind { None, Sentence, Sirf } kind = None;
  std::string line;  // "$...", without CR LF
  Bytes payload;     // SiRF payload, message ID first
};

struct ConfigItem {
  enum Kind { None, Frame, BadFrame } kind = None;
  Bytes payload;
};

class InputBuffer {
 public:
  static constexpr size_t kMaxLine = 200;

  void Append(const uint8_t* data, size_t n);
  // None means: wait for more bytes.
  StreamItem NextStreamItem();
  ConfigItem NextConfigItem();
  size_t Pending() const { return buf_.size() - pos_; }

 private:
  void Compact();

  Bytes buf_;
  size_t pos_ = 0;
};

}  // namespace sim
