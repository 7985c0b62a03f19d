// DatalogRecord: one logged fix, 52 bytes little-endian, exactly as the
// receiver sends it in a datalog block and as it is kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace datalog {

// Packed: the latitude sits at byte 12, as in the receiver's layout.
#pragma pack(push, 1)
struct DatalogRecord {
  uint8_t year = 0;   // year minus 2000
  uint8_t month = 0;  // 1..12
  uint8_t day = 0;    // 1..31
  uint8_t reserved0 = 0;
  uint8_t hour = 0;    // UTC
  uint8_t minute = 0;  // UTC
  uint8_t reserved1[2] = {0, 0};
  float second = 0;     // with fraction
  double latitude = 0;  // decimal degrees, north positive
  double longitude = 0; // decimal degrees, east positive
  float altitude = 0;   // metres
  float pdop = 0;
  float hdop = 0;
  float speed = 0;      // km/h
  float direction = 0;  // course over ground, degrees
  uint8_t satellites = 0;
  uint8_t eventType = 0;  // bit 0 time, bit 1 distance, bit 2 speeding
  uint8_t reserved2[2] = {0, 0};
};
#pragma pack(pop)

inline constexpr size_t kDatalogRecordSize = 52;
static_assert(sizeof(DatalogRecord) == kDatalogRecordSize, "the record is the receiver's 52 bytes");

inline constexpr uint8_t kEventTime = 0x01;
inline constexpr uint8_t kEventDistance = 0x02;
inline constexpr uint8_t kEventSpeeding = 0x04;

// Decodes the record from the receiver's bytes (little-endian on the wire,
// whatever the host); `size` must be at least kDatalogRecordSize.
bool DecodeDatalogRecord(const uint8_t* bytes, size_t size, DatalogRecord* record);
// The 52 bytes of a record as the receiver sends them.
void EncodeDatalogRecord(const DatalogRecord& record, uint8_t out[kDatalogRecordSize]);

}  // namespace datalog
