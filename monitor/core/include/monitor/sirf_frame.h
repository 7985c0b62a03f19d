// The SiRF binary frame: A0 A2, payload length (u16 big-endian), payload,
// checksum (u16 big-endian, sum of the payload bytes in 15 bits), B0 B3.
#pragma once

#include <cstddef>
#include <cstdint>

namespace merrow {

inline constexpr uint8_t kSirfStart1 = 0xA0;
inline constexpr uint8_t kSirfStart2 = 0xA2;
inline constexpr uint8_t kSirfEnd1 = 0xB0;
inline constexpr uint8_t kSirfEnd2 = 0xB3;
// Longest payload the monitor sends.
inline constexpr size_t kMaxSentPayload = 1023;
inline constexpr size_t kSirfFrameOverhead = 8;

uint16_t sirf_checksum(const uint8_t* payload, size_t length);

// Writes the frame around payload into out. Returns the frame size, or 0 when
// the payload is empty, longer than kMaxSentPayload, or out is too small.
size_t build_sirf_frame(const uint8_t* payload, size_t length, uint8_t* out, size_t capacity);

}  // namespace merrow
