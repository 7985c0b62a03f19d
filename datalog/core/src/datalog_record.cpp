#include <datalog/datalog_record.h>

#include <bit>
#include <cstring>

namespace datalog {
namespace {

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

bool DecodeDatalogRecord(const uint8_t* b, size_t size, DatalogRecord* r) {
  if (size < kDatalogRecordSize) return false;
  r->year = b[0];
  r->month = b[1];
  r->day = b[2];
  r->reserved0 = b[3];
  r->hour = b[4];
  r->minute = b[5];
  r->reserved1[0] = b[6];
  r->reserved1[1] = b[7];
  r->second = ReadLe<float>(b + 8);
  r->latitude = ReadLe<double>(b + 12);
  r->longitude = ReadLe<double>(b + 20);
  r->altitude = ReadLe<float>(b + 28);
  r->pdop = ReadLe<float>(b + 32);
  r->hdop = ReadLe<float>(b + 36);
  r->speed = ReadLe<float>(b + 40);
  r->direction = ReadLe<float>(b + 44);
  r->satellites = b[48];
  r->eventType = b[49];
  r->reserved2[0] = b[50];
  r->reserved2[1] = b[51];
  return true;
}

void EncodeDatalogRecord(const DatalogRecord& r, uint8_t b[kDatalogRecordSize]) {
  b[0] = r.year;
  b[1] = r.month;
  b[2] = r.day;
  b[3] = r.reserved0;
  b[4] = r.hour;
  b[5] = r.minute;
  b[6] = r.reserved1[0];
  b[7] = r.reserved1[1];
  WriteLe(b + 8, r.second);
  WriteLe(b + 12, r.latitude);
  WriteLe(b + 20, r.longitude);
  WriteLe(b + 28, r.altitude);
  WriteLe(b + 32, r.pdop);
  WriteLe(b + 36, r.hdop);
  WriteLe(b + 40, r.speed);
  WriteLe(b + 44, r.direction);
  b[48] = r.satellites;
  b[49] = r.eventType;
  b[50] = r.reserved2[0];
  b[51] = r.reserved2[1];
}

}  // namespace datalog
