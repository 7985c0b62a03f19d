#include <gtest/gtest.h>

#include <string>

#include <monitor/fix_parser.h>
#include "test_support.h"

namespace {

using merrow::FixModel;
using merrow::FixParser;
using merrow::Sentence;
using monitor_test::sentence;

constexpr char kRmcExample[] = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

void feed(FixParser& parser, const std::string& text) { parser.parse_nmea(text.data(), text.size()); }

FixModel snap(FixParser& parser) {
  FixModel m;
  parser.snapshot(m);
  return m;
}

TEST(MonitorNmea, RmcExampleInUtc) {
  monitor_test::ScopedTimeZone tz("UTC0");
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence(kRmcExample));
  const FixModel m = snap(parser);
  EXPECT_EQ(m.fixValid, 1);
  EXPECT_EQ(m.latitude, 48117300);
  EXPECT_EQ(m.longitude, 11516666);
  EXPECT_EQ(m.speed, 4148);
  EXPECT_EQ(m.course, 84);
  EXPECT_EQ(m.day, 23);
  EXPECT_EQ(m.month, 3);
  EXPECT_EQ(m.year, 2094);
  EXPECT_EQ(m.hour, 12);
  EXPECT_EQ(m.minute, 35);
  EXPECT_EQ(m.second, 19);
  EXPECT_TRUE(parser.seen(Sentence::Rmc));
  EXPECT_FALSE(parser.binary_mode());
}

TEST(MonitorNmea, SouthWestAndVoidStatus) {
  monitor_test::ScopedTimeZone tz("UTC0");
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence("GPRMC,030719.000,V,3348.0539,S,15109.9345,W,0.14,186.11,311214,,,A"));
  const FixModel m = snap(parser);
  EXPECT_EQ(m.fixValid, 0);
  EXPECT_EQ(m.latitude, -33800898);
  EXPECT_EQ(m.longitude, -151165575);
}

// The local time follows the zone of the environment, date included, and
// keeps every field in range.
TEST(MonitorNmea, LocalTimeRollsTheDate) {
  {
    monitor_test::ScopedTimeZone tz("EST5");
    FixParser parser(monitor_test::fake_ticks);
    feed(parser, sentence("GPRMC,020000,A,4807.038,N,01131.000,E,0,0,010394,,"));
    const FixModel m = snap(parser);
    EXPECT_EQ(m.hour, 21);
    EXPECT_EQ(m.day, 28);  // 2094 is no leap year
    EXPECT_EQ(m.month, 2);
    EXPECT_EQ(m.year, 2094);
  }
  {
    monitor_test::ScopedTimeZone tz("UTC-2");
    FixParser parser(monitor_test::fake_ticks);
    feed(parser, sentence("GPRMC,230000,A,4807.038,N,01131.000,E,0,0,311299,,"));
    const FixModel m = snap(parser);
    EXPECT_EQ(m.hour, 1);
    EXPECT_EQ(m.day, 1);
    EXPECT_EQ(m.month, 1);
    EXPECT_EQ(m.year, 2100);
  }
  {
    // A zone half an hour off moves the minute too.
    monitor_test::ScopedTimeZone tz("IST-5:30");
    FixParser parser(monitor_test::fake_ticks);
    feed(parser, sentence("GPRMC,104500,A,4807.038,N,01131.000,E,0,0,230394,,"));
    const FixModel m = snap(parser);
    EXPECT_EQ(m.hour, 16);
    EXPECT_EQ(m.minute, 15);
    EXPECT_EQ(m.second, 0);
  }
}

TEST(MonitorNmea, GgaSetsTimeOnlyUntilTheFirstRmc) {
  monitor_test::ScopedTimeZone tz("EST5");
  FixParser parser(monitor_test::fake_ticks);
  // Before the first RMC no date is known: only the time of day moves, and
  // an early UTC hour does not go below zero.
  feed(parser, sentence("GPGGA,030500.00,5709.8067,N,00207.2822,W,1,08,1.0,59.3,M,48.2,M,,0000"));
  FixModel m = snap(parser);
  EXPECT_EQ(m.hour, 22);
  EXPECT_EQ(m.minute, 5);
  EXPECT_EQ(m.latitude, 57163445);
  EXPECT_EQ(m.longitude, -2121370);
  EXPECT_EQ(m.fixQuality, 1);
  EXPECT_EQ(m.satellitesUsed, 8);
  EXPECT_EQ(m.hdop, 10);
  EXPECT_EQ(m.altitude, 59);

  feed(parser, sentence("GPRMC,120000,A,4807.038,N,01131.000,E,0,0,230394,,"));
  feed(parser, sentence("GPGGA,130000,5709.8067,N,00207.2822,W,2,05,1.0,-12.7,M,48.2,M,,0000"));
  m = snap(parser);
  EXPECT_EQ(m.hour, 7);  // from the RMC
  EXPECT_EQ(m.latitude, 57163445);
  EXPECT_EQ(m.fixQuality, 2);
  EXPECT_EQ(m.altitude, -12);
}

TEST(MonitorNmea, GllAndVtgCountOnlyBeforeTheFirstRmc) {
  monitor_test::ScopedTimeZone tz("UTC0");
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence("GPGLL,5709.8067,N,00207.2822,W,110518.000,A,A"));
  feed(parser, sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  FixModel m = snap(parser);
  EXPECT_EQ(m.latitude, 57163445);
  EXPECT_EQ(m.hour, 11);
  EXPECT_EQ(m.course, 54);
  EXPECT_EQ(m.speed, 1020);  // hundredths of km/h, as RMC gives them

  feed(parser, sentence(kRmcExample));
  feed(parser, sentence("GPGLL,5709.8067,N,00207.2822,W,110518.000,A,A"));
  feed(parser, sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  m = snap(parser);
  EXPECT_EQ(m.latitude, 48117300);
  EXPECT_EQ(m.longitude, 11516666);
  EXPECT_EQ(m.course, 84);
  EXPECT_EQ(m.speed, 4148);
  EXPECT_EQ(m.hour, 12);
  EXPECT_TRUE(parser.seen(Sentence::Gll));
  EXPECT_TRUE(parser.seen(Sentence::Vtg));
}

TEST(MonitorNmea, GsaListsUsedPrns) {
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence("GPGSA,A,3,23,04,20,31,32,17,13,,,,,,2.3,1.0,1.8"));
  FixModel m = snap(parser);
  EXPECT_EQ(m.fixMode, 3);
  const std::array<uint8_t, 12> seven{23, 4, 20, 31, 32, 17, 13, 0, 0, 0, 0, 0};
  EXPECT_EQ(m.usedPrns, seven);
  EXPECT_EQ(m.satellitesUsed, 7);
  EXPECT_EQ(m.pdop, 23);
  EXPECT_EQ(m.hdop, 10);
  EXPECT_EQ(m.vdop, 18);

  // Channel positions with gaps, a PRN in the last slot, one out of 1..32.
  feed(parser, sentence("GPGSA,A,2,,,,,,16,18,,22,124,,07,3.6,2.1,2.2"));
  m = snap(parser);
  const std::array<uint8_t, 12> gaps{0, 0, 0, 0, 0, 16, 18, 0, 22, 0, 0, 7};
  EXPECT_EQ(m.usedPrns, gaps);
  EXPECT_EQ(m.satellitesUsed, 12);
  EXPECT_EQ(m.fixMode, 2);
}

TEST(MonitorNmea, GsvFillsAndClearsSlots) {
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence("GPGSV,3,1,12,23,65,147,33,20,59,095,27,04,46,290,20,13,37,191,24"));
  feed(parser, sentence("GPGSV,3,2,12,32,32,083,33,17,30,227,20,31,23,042,22,24,16,136,21"));
  feed(parser, sentence("GPGSV,3,3,12,10,14,262,,02,-3,306,,25,08,,,12,07,321,15"));
  FixModel m = snap(parser);
  EXPECT_EQ(m.inView[0], (merrow::SatelliteInView{23, 65, 33, 147}));
  EXPECT_EQ(m.inView[4].prn, 32);
  EXPECT_EQ(m.inView[8], (merrow::SatelliteInView{10, 14, 0, 262}));
  EXPECT_EQ(m.inView[9].elevation, 0);  // negative elevation
  EXPECT_EQ(m.inView[11], (merrow::SatelliteInView{12, 7, 15, 321}));

  feed(parser, sentence("GPGSV,2,1,05,23,65,147,33,20,59,095,27,04,46,290,20,13,37,191,24"));
  m = snap(parser);
  EXPECT_EQ(m.inView[3].prn, 13);
  EXPECT_EQ(m.inView[4].prn, 32);  // not cleared: slot 4 is still in view
  for (int slot = 5; slot < 12; ++slot) EXPECT_EQ(m.inView[slot], merrow::SatelliteInView{}) << slot;
}

// Counts and indexes from the receiver never reach outside the twelve slots.
TEST(MonitorNmea, GsvOutOfRangeNumbersStayInside) {
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence("GPGSV,4,1,16,01,10,100,30,02,20,200,31,03,30,300,32,04,40,040,33"));
  feed(parser, sentence("GPGSV,4,4,16,13,10,100,30,14,20,200,31,15,30,300,32,16,40,040,33"));
  feed(parser, sentence("GPGSV,4,0,16,99,10,100,30,99,20,200,31,99,30,300,32,99,40,040,33"));
  feed(parser, sentence("GPGSV,4,-7,16,99,10,100,30"));
  feed(parser, sentence("GPGSV,4,2,99999999999999999999,05,95,999,300,06,20,-200,31"));
  FixModel m = snap(parser);
  EXPECT_EQ(m.inView[0].prn, 1);
  EXPECT_EQ(m.inView[3].prn, 4);
  EXPECT_EQ(m.inView[4], (merrow::SatelliteInView{5, 90, 99, 359}));
  EXPECT_EQ(m.inView[5].azimuth, 0);
  for (const auto& sat : m.inView) EXPECT_NE(sat.prn, 99);

  feed(parser, sentence("GPGSV,1,1,-3,01,10,100,30"));
  m = snap(parser);
  for (const auto& sat : m.inView) EXPECT_EQ(sat, merrow::SatelliteInView{});
}

TEST(MonitorNmea, SentencesThatAreNotTaken) {
  FixParser parser(monitor_test::fake_ticks);
  // A checksum of one digit, or an asterisk inside the fields: damaged.
  feed(parser, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*4\r\n");
  feed(parser, "$GPRMC,123519,A,4807*038,N,01131.000,E,022.4,084.4,230394,003.1,W\r\n");
  EXPECT_TRUE(parser.seen(Sentence::Rmc));
  EXPECT_EQ(snap(parser).latitude, 0);

  // A wrong checksum.
  std::string bad = sentence(kRmcExample);
  bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
  feed(parser, bad);
  EXPECT_EQ(snap(parser).latitude, 0);

  // Cut off by the end of the block.
  const std::string whole = sentence(kRmcExample);
  feed(parser, whole.substr(0, whole.size() - 6));
  EXPECT_EQ(snap(parser).latitude, 0);

  // A field far longer than any real one.
  feed(parser, sentence("GPGGA,123519," + std::string(40, '4') + ",N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  EXPECT_EQ(snap(parser).longitude, 0);

  // A sentence cut short by the next one on the same line: the first is
  // dropped, the second taken.
  feed(parser, "$GPGGA,030130" + sentence("GPGLL,4807.038,N,01131.000,E,123519,A", "\n"));
  const FixModel m = snap(parser);
  EXPECT_EQ(m.latitude, 48117300);
  EXPECT_EQ(m.fixQuality, 0);
}

// The checksum is optional: sentences without one are taken whole, the last
// field included, beside sentences with one.
TEST(MonitorNmea, SentencesWithoutChecksumAreTaken) {
  monitor_test::ScopedTimeZone tz("UTC0");
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\r\n"
               "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1\r\n");
  FixModel m = snap(parser);
  EXPECT_EQ(m.latitude, 48117300);
  EXPECT_EQ(m.longitude, 11516666);
  EXPECT_EQ(m.altitude, 545);
  EXPECT_EQ(m.fixQuality, 1);
  EXPECT_EQ(m.vdop, 21);  // the last field, with nothing after it
  EXPECT_EQ(m.fixMode, 3);
  feed(parser, "$GPRMC,123520,A,4807.038,S,01131.000,W,022.4,084.4,230394,003.1,W\n");
  m = snap(parser);
  EXPECT_EQ(m.latitude, -48117300);
  EXPECT_EQ(m.second, 20);
  EXPECT_EQ(m.year, 2094);
}

TEST(MonitorNmea, LineFeedAloneEndsASentence) {
  monitor_test::ScopedTimeZone tz("UTC0");
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence(kRmcExample, "\n"));
  EXPECT_EQ(snap(parser).latitude, 48117300);
}

// Every field starts from a value the malformed sentence must change, so a
// field that is skipped instead of read fails here.
TEST(MonitorNmea, MalformedNumbersAreClamped) {
  monitor_test::ScopedTimeZone tz("UTC0");
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence("GPGGA,183000,4807.038,N,01131.000,E,1,05,2.5,545.4,M,46.9,M,,"));
  feed(parser, sentence("GPVTG,084.4,T,,M,022.4,N,041.5,K"));
  FixModel m = snap(parser);
  ASSERT_EQ(m.hdop, 25);
  ASSERT_EQ(m.course, 84);
  ASSERT_EQ(m.speed, 4150);  // hundredths of km/h, as from RMC

  feed(parser, sentence("GPGGA,1x2519,ab07.038,N,99999.999,W,7,99,inf,999999.9,M,,M,,"));
  m = snap(parser);
  EXPECT_EQ(m.satellitesUsed, 12);
  EXPECT_EQ(m.hdop, 0);  // "inf" is no number
  EXPECT_EQ(m.altitude, 32767);
  EXPECT_EQ(m.fixQuality, 7);
  EXPECT_EQ(m.hour, 1);
  EXPECT_EQ(m.minute, 25);
  EXPECT_EQ(m.latitude, 117300);  // unreadable degrees count as 0
  EXPECT_EQ(m.longitude, -1000666650);
  feed(parser, sentence("GPGGA,183000,4807.038,S,01131.000,E,1,05,-3.5,-99999,M,46.9,M,,"));
  m = snap(parser);
  EXPECT_EQ(m.hdop, 0);
  EXPECT_EQ(m.altitude, -32768);

  feed(parser, sentence("GPVTG,-5,T,,M,022.4,N,99999999,K"));
  m = snap(parser);
  EXPECT_EQ(m.course, 0);
  EXPECT_EQ(m.speed, 65535);
  feed(parser, sentence("GPRMC,123519,A,4807.038,N,01131.000,E,99999.9,400000,230394,,"));
  m = snap(parser);
  EXPECT_EQ(m.speed, 65535);
  EXPECT_EQ(m.course, 65535);
}

TEST(MonitorNmea, SentenceIntervals) {
  FixParser parser(monitor_test::fake_ticks);
  const std::string gsv = sentence("GPGSV,2,1,05,23,65,147,33");
  monitor_test::g_ticks = 10000;
  feed(parser, sentence(kRmcExample) + gsv);
  monitor_test::g_ticks = 10040;
  feed(parser, gsv);  // same epoch: not counted
  monitor_test::g_ticks = 11000;
  feed(parser, sentence(kRmcExample) + gsv);
  EXPECT_EQ(parser.interval_ms(Sentence::Rmc), 1000u);
  EXPECT_EQ(parser.interval_ms(Sentence::Gsv), 1000u);
  EXPECT_EQ(parser.last_data_tick(), 11000u);

  parser.clear_seen();
  EXPECT_FALSE(parser.seen(Sentence::Rmc));
  EXPECT_FALSE(parser.seen(Sentence::Gsv));
}

TEST(MonitorNmea, ClearZeroesTheModel) {
  FixParser parser(monitor_test::fake_ticks);
  feed(parser, sentence(kRmcExample));
  feed(parser, sentence("GPGSV,1,1,01,23,65,147,33"));
  parser.clear();
  EXPECT_EQ(snap(parser), FixModel{});
}

}  // namespace
