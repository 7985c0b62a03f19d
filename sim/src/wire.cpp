/*
 * Writes and reads fixed-width integers in either byte order and builds or checks the three
 * framings. NMEA lines carry an XOR of the body as two hex digits; SirfFrame wraps a payload in
 * start bytes, a 15-bit big-endian length, the payload, a 15-bit big-endian byte sum and end
 * bytes; ConfigFrame uses a 16-bit little-endian length and a one-byte XOR instead. The Put
 * helpers append to the caller's buffer, and the Get helpers read from a raw pointer.
 */
#include "wire.h"

#include <cstdio>

namespace sim::wire {

void PutU16Le(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so 0x11223344 is appended as 44 33 22 11.
void PutU32Le(Bytes& out, uint32_t v) {
  PutU16Le(out, static_cast<uint16_t>(v));
  PutU16Le(out, static_cast<uint16_t>(v >> 16));
}

void PutU16Be(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The high half goes first, so 0x11223344 is appended as 11 22 33 44.
void PutU32Be(Bytes& out, uint32_t v) {
  PutU16Be(out, static_cast<uint16_t>(v >> 16));
  PutU16Be(out, static_cast<uint16_t>(v));
}

// p must point at two (or four) readable bytes; nothing here checks the length.
uint16_t GetU16Le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32Le(const uint8_t* p) { return GetU16Le(p) | (static_cast<uint32_t>(GetU16Le(p + 2)) << 16); }
uint16_t GetU16Be(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t GetU32Be(const uint8_t* p) { return (static_cast<uint32_t>(GetU16Be(p)) << 16) | GetU16Be(p + 2); }

uint8_t NmeaChecksum(std::string_view body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  return sum;
}

std::string NmeaSentence(std::string_view body) {
  char tail[8];
  // "*", two uppercase hex digits, CR, LF and the terminator take six of the eight bytes; a
  // checksum of 0x0A prints "*0A\r\n".
  std::snprintf(tail, sizeof tail, "*%02X\r\n", NmeaChecksum(body));
  std::string s = "$";
  s.append(body);
  s.append(tail);
  return s;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The checksum must be the last three characters and the body is everything between "$" and "*":
// for "$AB*03", star is 3, the body is "AB", and 0x41 ^ 0x42 = 0x03 matches. Either case of hex
// digit is accepted.
bool NmeaChecksumValid(std::string_view line) {
  if (line.size() < 4 || line[0] != '$') return false;
  size_t star = line.size() - 3;
  if (line[star] != '*') return false;
  int hi = HexDigit(line[star + 1]), lo = HexDigit(line[star + 2]);
  if (hi < 0 || lo < 0) return false;
  return NmeaChecksum(line.substr(1, star - 1)) == hi * 16 + lo;
}

// The sum is kept in 32 bits and cut to 15 at the end: bytes FF FF 02 sum to 0x200.
uint16_t SirfChecksum(const uint8_t* payload, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += payload[i];
  return static_cast<uint16_t>(sum & 0x7FFF);
}

Bytes SirfFrame(const Bytes& payload) {
  Bytes out{kSirfStart1, kSirfStart2};
  // The length field keeps the low 15 bits of the payload size.
  PutU16Be(out, static_cast<uint16_t>(payload.size() & 0x7FFF));
  out.insert(out.end(), payload.begin(), payload.end());
  PutU16Be(out, SirfChecksum(payload.data(), payload.size()));
  out.push_back(kSirfEnd1);
  out.push_back(kSirfEnd2);
  return out;
}

uint8_t XorChecksum(const uint8_t* payload, size_t n) {
  uint8_t x = 0;
  for (size_t i = 0; i < n; ++i) x ^= payload[i];
  return x;
}

// For payload {01, 02} the frame is AA 55 02 00 01 02 03 33 CC, with the length little-endian and
// 01 ^ 02 = 03 as the check byte.
Bytes ConfigFrame(const Bytes& payload) {
  Bytes out{kFrameStart1, kFrameStart2};
  PutU16Le(out, static_cast<uint16_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  out.push_back(XorChecksum(payload.data(), payload.size()));
  out.push_back(kFrameEnd1);
  out.push_back(kFrameEnd2);
  return out;
}

}  // namespace sim::wire
