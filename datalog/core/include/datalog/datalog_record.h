// DatalogRecord: one logged fix. The receiver sends it as 52 bytes,
// little-endian (the layout below); the program keeps it as an ordinary,
// naturally aligned struct, so that a reference to any of its fields is a
// valid one. Only the codec below knows the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace datalog {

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

// The receiver's record on the wire: offsets of its fields in the 52 bytes.
inline constexpr size_t kDatalogRecordSize = 52;
namespace wire {
inline constexpr size_t kYear = 0, kMonth = 1, kDay = 2, kReserved0 = 3, kHour = 4, kMinute = 5,
                        kReserved1 = 6, kSecond = 8, kLatitude = 12, kLongitude = 20, kAltitude = 28,
                        kPdop = 32, kHdop = 36, kSpeed = 40, kDirection = 44, kSatellites = 48,
                        kEventType = 49, kReserved2 = 50;
}  // namespace wire

inline constexpr uint8_t kEventTime = 0x01;
inline constexpr uint8_t kEventDistance = 0x02;
inline constexpr uint8_t kEventSpeeding = 0x04;

// Whether the record's position is one on the globe: finite, latitude
// within ±90°, longitude within ±180°. A record without one is read and
// counted, but no track or feed can show it.
bool HasUsablePosition(const DatalogRecord& record);

// Decodes the record from the receiver's bytes (little-endian on the wire,
// whatever the host); false when `size` is below kDatalogRecordSize.
bool DecodeDatalogRecord(const uint8_t* bytes, size_t size, DatalogRecord* record);
// The 52 bytes of a record as the receiver sends them.
void EncodeDatalogRecord(const DatalogRecord& record, uint8_t out[kDatalogRecordSize]);

}  // namespace datalog
