/*
 * Checks the fixed-size binary record both ways: bytes laid out by hand at their offsets decode
 * into the expected fields, encoding the decoded record gives back the same bytes, and a buffer
 * one byte short is refused.
 */
#include <datalog/datalog_record.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace datalog;

TEST(DatalogRecord, DecodesTheReceiversLittleEndianLayout) {
  // Every byte left unset stays zero, so the memcmp below also requires the encoder to write zeros
  // wherever the decoder reads nothing.
  uint8_t bytes[kDatalogRecordSize] = {};
  bytes[0] = 4;   // 2004
  bytes[1] = 12;
  bytes[2] = 31;
  bytes[4] = 23;
  bytes[5] = 59;
  const float second = 58.5f;
  const double latitude = -33.865143, longitude = 151.2099;
  std::memcpy(bytes + 8, &second, 4);  // the test host is little-endian
  std::memcpy(bytes + 12, &latitude, 8);
  std::memcpy(bytes + 20, &longitude, 8);
  bytes[48] = 9;
  // The two event flags are combined here; the check further down expects them to read back as
  // event type 5.
  bytes[49] = kEventTime | kEventSpeeding;

  DatalogRecord record;
  ASSERT_TRUE(DecodeDatalogRecord(bytes, sizeof bytes, &record));
  EXPECT_EQ(record.year, 4);
  EXPECT_EQ(record.month, 12);
  EXPECT_EQ(record.day, 31);
  EXPECT_EQ(record.hour, 23);
  EXPECT_EQ(record.minute, 59);
  EXPECT_EQ(record.second, 58.5f);
  EXPECT_EQ(record.latitude, latitude);
  EXPECT_EQ(record.longitude, longitude);
  EXPECT_EQ(record.satellites, 9);
  EXPECT_EQ(record.eventType, 5);

  uint8_t again[kDatalogRecordSize];
  EncodeDatalogRecord(record, again);
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
  // The decoder must refuse kDatalogRecordSize - 1 bytes.
  EXPECT_FALSE(DecodeDatalogRecord(bytes, kDatalogRecordSize - 1, &record));
}
