/*
 * Wraps a payload in a SiRF binary frame: start pair, big-endian length, payload, 15-bit checksum,
 * end pair, eight bytes more than the payload in all. Received frames are checked against the same
 * checksum.
 */
#include <monitor/sirf_frame.h>

#include <cstring>

namespace merrow {

uint16_t sirf_checksum(const uint8_t* payload, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum += payload[i];
  // Only the low 15 bits of the byte sum count, so bytes FF and 02 give 0101.
  return static_cast<uint16_t>(sum & 0x7FFF);
}

size_t build_sirf_frame(const uint8_t* payload, size_t length, uint8_t* out, size_t capacity) {
  if (length == 0 || length > kMaxSentPayload || capacity < length + kSirfFrameOverhead) return 0;
  const uint16_t sum = sirf_checksum(payload, length);
  out[0] = kSirfStart1;
  out[1] = kSirfStart2;
  out[2] = static_cast<uint8_t>(length >> 8);
  out[3] = static_cast<uint8_t>(length & 0xFF);
  std::memcpy(out + 4, payload, length);
  out[4 + length] = static_cast<uint8_t>(sum >> 8);
  out[5 + length] = static_cast<uint8_t>(sum & 0xFF);
  out[6 + length] = kSirfEnd1;
  out[7 + length] = kSirfEnd2;
  return length + kSirfFrameOverhead;
}

}  // namespace merrow
