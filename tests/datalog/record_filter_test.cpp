/*
 * Tests PassesFilter, which keeps or drops a record by the data type in ProcessingSettings. The
 * event types test a bit of eventType, "all" keeps everything, and unknown types drop everything.
 * Overtime shifts the UTC hour and minute by a bias in minutes and keeps what falls outside the
 * working window. WorkingTimeInOrder and StandardBiasMinutes, read from TZ, are checked beside it.
 */
#include <datalog/record_filter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using datalog::DatalogRecord;
using datalog::PassesFilter;
using datalog::ProcessingSettings;

namespace {

// Only hour, minute and the event bits are set; no other field is needed by the filter.
DatalogRecord At(int hour, int minute, uint8_t events = 0) {
  DatalogRecord r;
  r.hour = static_cast<uint8_t>(hour);
  r.minute = static_cast<uint8_t>(minute);
  r.eventType = events;
  return r;
}

// Aggregate order: data type, begin hour, begin minute, end hour, end minute.
ProcessingSettings Overtime(int bh, int bm, int eh, int em) {
  return ProcessingSettings{datalog::kDataOvertime, bh, bm, eh, em};
}

TEST(RecordFilter, EventFiltersLookAtTheirBit) {
  // Events 5 set bits 1 and 4, which pass Time and Speeding but not Distance, whose bit is 2.
  const DatalogRecord timeAndSpeeding = At(0, 0, 5);
  auto pass = [&](int type) { return PassesFilter(timeAndSpeeding, ProcessingSettings{type}, 0); };
  EXPECT_EQ(pass(datalog::kDataAll), 1);
  EXPECT_EQ(pass(datalog::kDataTime), 1);
  EXPECT_EQ(pass(datalog::kDataDistance), 0);
  EXPECT_EQ(pass(datalog::kDataSpeeding), 1);
  EXPECT_EQ(PassesFilter(At(0, 0, 2), ProcessingSettings{datalog::kDataDistance}, 0), 1);
  EXPECT_EQ(PassesFilter(At(0, 0, 0), ProcessingSettings{datalog::kDataAll}, 0), 1);
}

TEST(RecordFilter, UnknownDataTypeDropsEverything) {
  // Type 5 is one past the last known type, 4, and -1 is below the range; both drop even a record
  // with every bit set.
  EXPECT_EQ(PassesFilter(At(0, 0, 7), ProcessingSettings{5}, 0), 0);
  EXPECT_EQ(PassesFilter(At(0, 0, 7), ProcessingSettings{-1}, 0), 0);
  EXPECT_FALSE(datalog::IsKnownDataType(5));
  EXPECT_TRUE(datalog::IsKnownDataType(4));
}

TEST(RecordFilter, OvertimeInUtcPlusEight) {
  const ProcessingSettings work = Overtime(8, 0, 18, 0);
  // A bias of -480 adds 8 hours: 01:30 UTC is 09:30 local, inside 08:00 to 18:00, so it is
  // dropped.
  EXPECT_EQ(PassesFilter(At(1, 30), work, -480), 0);  // 0930 local: working time
  EXPECT_EQ(PassesFilter(At(11, 0), work, -480), 1);  // 1900 local: overtime
  // The end minute itself still counts as working time; 18:01 is the first overtime minute.
  EXPECT_EQ(PassesFilter(At(10, 0), work, -480), 0);  // 1800, the end itself
  EXPECT_EQ(PassesFilter(At(10, 1), work, -480), 1);
  EXPECT_EQ(PassesFilter(At(23, 59), work, -480), 1);  // 3159: no wrap past midnight
}

TEST(RecordFilter, BeginEqualToEndDropsOnlyThatMinute) {
  const ProcessingSettings work = Overtime(8, 0, 8, 0);
  // An equal begin and end form a valid one-minute window.
  EXPECT_TRUE(datalog::WorkingTimeInOrder(work));
  EXPECT_EQ(PassesFilter(At(8, 0), work, 0), 0);
  EXPECT_EQ(PassesFilter(At(7, 59), work, 0), 1);
  EXPECT_EQ(PassesFilter(At(8, 1), work, 0), 1);
}

TEST(RecordFilter, HalfHourZoneMovesTheMinuteWithoutCarry) {
  // UTC+5:30: bias -330, hour +5, minute +30; 03:45 UTC is "0875" local,
  // which compares after "0859" and before "0900".
  EXPECT_EQ(PassesFilter(At(3, 45), Overtime(8, 0, 8, 59), -330), 1);
  EXPECT_EQ(PassesFilter(At(3, 45), Overtime(8, 0, 9, 0), -330), 0);
  // West of Greenwich the local hour can go below zero: "-03-30"
  // compares before any begin.
  EXPECT_EQ(PassesFilter(At(0, 0), Overtime(0, 0, 23, 59), 210), 1);
}

TEST(RecordFilter, WorkingTimeOrder) {
  // The order compares hour first, then minute, and equal times are allowed.
  EXPECT_TRUE(datalog::WorkingTimeInOrder(Overtime(8, 30, 9, 0)));
  EXPECT_TRUE(datalog::WorkingTimeInOrder(Overtime(8, 30, 8, 30)));
  EXPECT_FALSE(datalog::WorkingTimeInOrder(Overtime(8, 30, 8, 29)));
  EXPECT_FALSE(datalog::WorkingTimeInOrder(Overtime(9, 0, 8, 59)));
}

TEST(RecordFilter, StandardBiasIgnoresDaylightSaving) {
  const char* saved = std::getenv("TZ");
  const std::string old = saved ? saved : "";
  ::setenv("TZ", "CST-8", 1);
  // "CST-8" is a POSIX zone eight hours east, so the bias is -480; the bias sign is the reverse of
  // the UTC offset.
  EXPECT_EQ(datalog::StandardBiasMinutes(), -480);
  // Eastern time with its summer rule: the standard bias whatever the date.
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  EXPECT_EQ(datalog::StandardBiasMinutes(), 300);
  if (saved)
    ::setenv("TZ", old.c_str(), 1);
  else
    ::unsetenv("TZ");
  // TZ is restored and tzset runs again, so later tests see the original zone.
  tzset();
}

}  // namespace
