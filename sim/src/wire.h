// Byte order helpers and the three framings the receiver speaks: NMEA text,
// SiRF binary (A0 A2 ... B0 B3) and the configuration frame (AA 55 ... 33 CC).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/receiver.h"

namespace sim::wire {

void PutU16Le(Bytes& out, uint16_t v);
void PutU32Le(Bytes& out, uint32_t v);
void PutU16Be(Bytes& out, uint16_t v);
void PutU32Be(Bytes& out, uint32_t v);
uint16_t GetU16Le(const uint8_t* p);
uint32_t GetU32Le(const uint8_t* p);
uint16_t GetU16Be(const uint8_t* p);
uint32_t GetU32Be(const uint8_t* p);

// XOR of the characters of body (what lies between "$" and "*").
uint8_t NmeaChecksum(std::string_view body);
// "$" body "*HH" CR LF.
std::string NmeaSentence(std::string_view body);
// True when line ("$...*HH", no CR LF) carries a correct checksum.
bool NmeaChecksumValid(std::string_view line);

inline constexpr uint8_t kSirfStart1 = 0xA0, kSirfStart2 = 0xA2;
inline constexpr uint8_t kSirfEnd1 = 0xB0, kSirfEnd2 = 0xB3;
inline constexpr size_t kSirfMaxPayload = 2047;
// Sum of the payload bytes, low 15 bits.
uint16_t SirfChecksum(const uint8_t* payload, size_t n);
Bytes SirfFrame(const Bytes& payload);

inline constexpr uint8_t kFrameStart1 = 0xAA, kFrameStart2 = 0x55;
inline constexpr uint8_t kFrameEnd1 = 0x33, kFrameEnd2 = 0xCC;
inline constexpr size_t kFrameMaxPayload = 256;
uint8_t XorChecksum(const uint8_t* payload, size_t n);
Bytes ConfigFrame(const Bytes& payload);

}  // namespace sim::wire
