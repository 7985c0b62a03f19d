/*
 * Turns a LogRecord into the 52-byte little-endian layout described in datalog.h and back. Put and
 * Get pass each float or double through a 64-bit integer one byte at a time, so the bytes do not
 * depend on the host's order. Reserved bytes are written as zero and skipped when read. MakeOdd
 * overwrites one field with a value no fix has.
 */
#include <cstring>
#include <limits>

#include "sim/datalog.h"

namespace sim {
namespace {

// The receiver stores its record in the PC's byte order; spelt out here so the
// layout does not depend on the host.
template <typename T>
void Put(uint8_t* at, T value) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  // Lowest byte first: 1.0f, bits 0x3F800000, is written as 00 00 80 3F.
  for (size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <typename T>
T Get(const uint8_t* at) {
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

}  // namespace

LogRecordBytes EncodeLogRecord(const LogRecord& r) {
  // The braces zero the reserved bytes 3, 6-7 and 50-51.
  LogRecordBytes b{};
  b[0] = r.year;
  b[1] = r.month;
  b[2] = r.day;
  b[4] = r.hour;
  b[5] = r.minute;
  Put(&b[8], r.second);
  Put(&b[12], r.latitude);
  Put(&b[20], r.longitude);
  Put(&b[28], r.altitude);
  Put(&b[32], r.pdop);
  Put(&b[36], r.hdop);
  Put(&b[40], r.speedKmh);
  Put(&b[44], r.direction);
  b[48] = r.satellites;
  b[49] = r.eventType;
  return b;
}

// The caller supplies at least kLogRecordSize bytes.
LogRecord DecodeLogRecord(const uint8_t* b) {
  LogRecord r;
  r.year = b[0];
  r.month = b[1];
  r.day = b[2];
  r.hour = b[4];
  r.minute = b[5];
  r.second = Get<float>(b + 8);
  r.latitude = Get<double>(b + 12);
  r.longitude = Get<double>(b + 20);
  r.altitude = Get<float>(b + 28);
  r.pdop = Get<float>(b + 32);
  r.hdop = Get<float>(b + 36);
  r.speedKmh = Get<float>(b + 40);
  r.direction = Get<float>(b + 44);
  r.satellites = b[48];
  r.eventType = b[49];
  return r;
}

void MakeOdd(LogRecord& r, OddValue kind) {
  switch (kind) {
    case OddValue::NanAltitude: r.altitude = std::numeric_limits<float>::quiet_NaN(); break;
    case OddValue::InfiniteSpeed: r.speedKmh = std::numeric_limits<float>::infinity(); break;
    // The sign is kept, so a southern position becomes -95.5.
    case OddValue::LatitudeRange: r.latitude = r.latitude < 0 ? -95.5 : 95.5; break;
    case OddValue::LongitudeRange: r.longitude = r.longitude < 0 ? -185.5 : 185.5; break;
    // This always gives 100 to 199: year 24 becomes 124, and year 130 stays 130.
    case OddValue::Year100: r.year = static_cast<uint8_t>(100 + r.year % 100); break;
  }
}

}  // namespace sim
