/*
 * Converts a DatalogRecord to and from its fixed-size byte layout, taking every field offset from
 * the wire namespace, and checks whether a record's position is usable. ReadLe and WriteLe build
 * multi-byte values byte by byte, least significant first, so the result does not depend on the
 * host's byte order. Decode and Encode carry the reserved bytes through as well.
 */
#include <datalog/datalog_record.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace datalog {
namespace {

// Only 4- and 8-byte types are handled: an 8-byte T goes through uint64_t, anything else through
// uint32_t. The bytes 00 00 80 3F give the bits 0x3F800000, which bit_cast turns into the float
// 1.0.
template <typename T>
T ReadLe(const uint8_t* p) {
  using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  U bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(p[i]) << (8 * i);
  return std::bit_cast<T>(bits);
}

template <typename T>
void WriteLe(uint8_t* p, T value) {
  using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  const U bits = std::bit_cast<U>(value);
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

// NaN or infinity fails isfinite; latitude 90.0 and longitude -180.0 pass, while 90.1 fails.
bool HasUsablePosition(const DatalogRecord& r) {
  return std::isfinite(r.latitude) && std::isfinite(r.longitude) && std::fabs(r.latitude) <= 90.0 &&
         std::fabs(r.longitude) <= 180.0;
}

bool DecodeDatalogRecord(const uint8_t* b, size_t size, DatalogRecord* r) {
  using namespace wire;
  // Shorter input leaves *r untouched and returns false.
  if (size < kDatalogRecordSize) return false;
  r->year = b[kYear];
  r->month = b[kMonth];
  r->day = b[kDay];
  r->reserved0 = b[kReserved0];
  r->hour = b[kHour];
  r->minute = b[kMinute];
  r->reserved1[0] = b[kReserved1];
  r->reserved1[1] = b[kReserved1 + 1];
  r->second = ReadLe<float>(b + kSecond);
  r->latitude = ReadLe<double>(b + kLatitude);
  r->longitude = ReadLe<double>(b + kLongitude);
  r->altitude = ReadLe<float>(b + kAltitude);
  r->pdop = ReadLe<float>(b + kPdop);
  r->hdop = ReadLe<float>(b + kHdop);
  r->speed = ReadLe<float>(b + kSpeed);
  r->direction = ReadLe<float>(b + kDirection);
  r->satellites = b[kSatellites];
  r->eventType = b[kEventType];
  r->reserved2[0] = b[kReserved2];
  r->reserved2[1] = b[kReserved2 + 1];
  return true;
}

// There is no size check here, so the caller must supply kDatalogRecordSize writable bytes.
void EncodeDatalogRecord(const DatalogRecord& r, uint8_t b[kDatalogRecordSize]) {
  using namespace wire;
  b[kYear] = r.year;
  b[kMonth] = r.month;
  b[kDay] = r.day;
  b[kReserved0] = r.reserved0;
  b[kHour] = r.hour;
  b[kMinute] = r.minute;
  b[kReserved1] = r.reserved1[0];
  b[kReserved1 + 1] = r.reserved1[1];
  WriteLe(b + kSecond, r.second);
  WriteLe(b + kLatitude, r.latitude);
  WriteLe(b + kLongitude, r.longitude);
  WriteLe(b + kAltitude, r.altitude);
  WriteLe(b + kPdop, r.pdop);
  WriteLe(b + kHdop, r.hdop);
  WriteLe(b + kSpeed, r.speed);
  WriteLe(b + kDirection, r.direction);
  b[kSatellites] = r.satellites;
  b[kEventType] = r.eventType;
  b[kReserved2] = r.reserved2[0];
  b[kReserved2 + 1] = r.reserved2[1];
}

}  // namespace datalog
