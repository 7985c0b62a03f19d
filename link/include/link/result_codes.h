// Results of the link and of every command: 0 success, anything else a
// failure; a value not listed here is the receiver's own error code.
#pragma once

#include <cstdint>

enum LinkResult : uint32_t {
  kResultOk = 0,
  kResultTimeout = 1,
  kResultUnexpectedReply = 2,
  kResultRefused = 3,  // argument refused before sending, or a link error
  kResultNoReply = 7,
  kResultWriteFailed = 8,
  kResultBadPassword = 10,
  kResultEndOfDatalog = 11,
};

// Reply byte 0 of the receiver's error reply; byte 1 is its code.
inline constexpr uint8_t kErrorReplyId = 0x03;
