/*
 * Checks how FixParser decodes hand-built binary messages: navigation (id 2), tracker (id 4) and
 * visible-list (id 13) payloads. Each payload is wrapped by frame() and fed through parse_binary,
 * sometimes split or damaged. Results are read back through snapshot() and binary_details().
 * Positions are built in ECEF with to_ecef, so latitude, longitude and height can be compared with
 * the inputs. A few NMEA sentences go in through parse_nmea first, so that a later binary message
 * can be seen to change or keep their fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <monitor/fix_parser.h>
#include "test_support.h"

namespace {

using merrow::FixModel;
using merrow::FixParser;
using monitor_test::frame;
using monitor_test::put_be16;
using monitor_test::put_be32;
using Bytes = std::vector<uint8_t>;

// Radians per degree, used both for the ECEF conversion and for the velocity direction.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Earth-centred, Earth-fixed coordinates in metres.
struct Ecef {
  double x, y, z;
};

// Closed-form geodetic to ECEF on WGS-84, the inverse of what the parser does.
Ecef to_ecef(double latDeg, double lonDeg, double height) {
  // WGS-84 semi-major axis in metres and flattening; e2 is the first eccentricity squared.
  const double a = 6378137.0, f = 1 / 298.257223563;
  const double e2 = f * (2 - f);
  const double lat = latDeg * kDeg, lon = lonDeg * kDeg;
  // Prime-vertical radius of curvature at this latitude. Example: at lat 0, lon 0, height 0 it
  // equals a, giving x = 6378137, y = 0, z = 0.
  const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
  // The z term uses n(1 - e2) because the ellipsoid is flattened toward the poles.
  return {(n + height) * std::cos(lat) * std::cos(lon), (n + height) * std::cos(lat) * std::sin(lon),
          (n * (1 - e2) + height) * std::sin(lat)};
}

// Navigation message contents with defaults the field test checks. mode1 4 gives fixMode 3, hdop
// byte 12 gives 2.4, and 39807028 hundredths give timeOfWeek 398070.
struct Navigation {
  Ecef position{};
  double velocity[3] = {0, 0, 0};  // m/s, ECEF
  uint8_t mode1 = 4;
  uint8_t hdopTimes5 = 12;
  uint16_t week = 1320;
  uint32_t towHundredths = 39807028;
  std::vector<uint8_t> prns{8, 10, 4, 2, 27};
};

// Payload layout: id 2, then x, y, z as big-endian 32-bit metres at offsets 1-12, then three
// 16-bit velocities in eighths of m/s. mode1 sits at 19, HDOP*5 at 20, and a zero byte at 21. The
// week is at 22, the time of week at 24, the PRN count at 28 and twelve PRN slots at 29-40, 41
// bytes in all.
Bytes navigation_payload(const Navigation& n) {
  Bytes p{2};
  // Rounds to whole metres; going through int32 keeps the two's-complement bit pattern for
  // negative coordinates.
  put_be32(p, static_cast<uint32_t>(static_cast<int32_t>(std::lround(n.position.x))));
  put_be32(p, static_cast<uint32_t>(static_cast<int32_t>(std::lround(n.position.y))));
  put_be32(p, static_cast<uint32_t>(static_cast<int32_t>(std::lround(n.position.z))));
  // Scaled by 8 before rounding, so 10 m/s is sent as 80.
  for (double v : n.velocity) put_be16(p, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 8))));
  p.push_back(n.mode1);
  p.push_back(n.hdopTimes5);
  p.push_back(0);
  put_be16(p, n.week);
  put_be32(p, n.towHundredths);
  p.push_back(static_cast<uint8_t>(n.prns.size()));
  // All twelve slots are always written, so the payload length stays 41 whatever the PRN count.
  for (size_t i = 0; i < 12; ++i) p.push_back(i < n.prns.size() ? n.prns[i] : 0);
  return p;
}

void feed(FixParser& parser, const Bytes& bytes) { parser.parse_binary(bytes.data(), bytes.size()); }

// Copies the parser's current state into a fresh model.
FixModel snap(FixParser& parser) {
  FixModel m;
  parser.snapshot(m);
  return m;
}

// Covers a northern/eastern, a southern/western and a near-polar position.
TEST(MonitorSirf, NavigationMessageGivesPositionSpeedAndCourse) {
  for (const auto& [lat, lon, height] : {std::tuple{48.1173, 11.5167, 520.0}, std::tuple{-33.8, -151.2, 30.0},
                                        std::tuple{89.5, 45.0, 2800.0}}) {
    // A new parser for each case, so no state carries over between positions.
    FixParser parser(monitor_test::fake_ticks);
    Navigation nav;
    nav.position = to_ecef(lat, lon, height);
    // 10 m/s due east.
    nav.velocity[0] = -std::sin(lon * kDeg) * 10;
    nav.velocity[1] = std::cos(lon * kDeg) * 10;
    feed(parser, frame(navigation_payload(nav)));
    const FixModel m = snap(parser);
    // Latitude and longitude are in millionths of a degree. The tolerance of 10 covers the
    // whole-metre rounding of the ECEF input, about 9 millionths per metre of latitude.
    EXPECT_NEAR(m.latitude, lat * 1e6, 10) << lat;
    EXPECT_NEAR(m.longitude, lon * 1e6, 10) << lat;
    EXPECT_NEAR(m.altitude, height, 1) << lat;
    EXPECT_NEAR(m.speed, 36, 1) << lat;
    EXPECT_NEAR(m.course, 90, 1) << lat;
    // A well-formed binary frame switches the parser into binary mode.
    EXPECT_TRUE(parser.binary_mode());
  }
}

TEST(MonitorSirf, NavigationMessageFields) {
  FixParser parser(monitor_test::fake_ticks);
  Navigation nav;
  nav.position = to_ecef(46.5, 7.57, 1397);
  feed(parser, frame(navigation_payload(nav)));
  FixModel m = snap(parser);
  EXPECT_EQ(m.fixMode, 3);
  // The HDOP byte is divided by 5: 12 / 5 = 2.4.
  EXPECT_FLOAT_EQ(m.binaryHdop, 2.4f);
  EXPECT_EQ(m.week, 1320u);
  // Hundredths truncated to seconds: 39807028 / 100 = 398070.
  EXPECT_EQ(m.timeOfWeek, 398070u);
  EXPECT_EQ(m.satellitesUsed, 5);
  const std::array<uint8_t, 12> used{8, 10, 4, 2, 27, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(m.usedPrns, used);
  // Zero velocity gives zero speed and course.
  EXPECT_EQ(m.speed, 0);
  EXPECT_EQ(m.course, 0);
  // The raw integer ECEF metres are kept alongside the derived position.
  const merrow::BinaryDetails details = parser.binary_details();
  EXPECT_EQ(details.ecef[0], static_cast<int32_t>(std::lround(nav.position.x)));
  EXPECT_EQ(details.satellitesInFix, 5);

  // Fix types: none clears mode and quality; 2-D kinds; dead reckoning keeps.
  const std::string gga = monitor_test::sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  // A GGA with quality 1 gives fixQuality a nonzero value, so the no-fix message below can be seen
  // clearing it.
  parser.parse_nmea(gga.data(), gga.size());
  nav.mode1 = 0x10;  // fix type 0 with other bits set
  feed(parser, frame(navigation_payload(nav)));
  m = snap(parser);
  EXPECT_EQ(m.fixMode, 0);
  EXPECT_EQ(m.fixQuality, 0);
  // Types 1, 2, 3 and 5 all give a 2-D fix.
  for (uint8_t type : {1, 2, 3, 5}) {
    nav.mode1 = type;
    feed(parser, frame(navigation_payload(nav)));
    EXPECT_EQ(snap(parser).fixMode, 2) << int{type};
  }
  // Type 6 gives fixMode 3, and type 7 below leaves it at 3.
  nav.mode1 = 6;
  feed(parser, frame(navigation_payload(nav)));
  EXPECT_EQ(snap(parser).fixMode, 3);
  nav.mode1 = 7;
  feed(parser, frame(navigation_payload(nav)));
  EXPECT_EQ(snap(parser).fixMode, 3);

  // More PRNs announced than the message carries or the list holds.
  Bytes p = navigation_payload(nav);
  // Offset 28 is the PRN count; 40 is more than the twelve slots, and the parser caps it at 12.
  p[28] = 40;
  feed(parser, frame(p));
  EXPECT_EQ(snap(parser).satellitesUsed, 12);
  // 31 bytes keep the 29-byte header plus two PRN bytes, so the count follows the bytes present:
  // 2.
  p.resize(31);
  feed(parser, frame(p));
  EXPECT_EQ(snap(parser).satellitesUsed, 2);
}

// The RMC gives a known model, so any damaged frame that got through would show as a change.
TEST(MonitorSirf, BadFramesAreDropped) {
  FixParser parser(monitor_test::fake_ticks);
  const std::string rmc = monitor_test::sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,");
  parser.parse_nmea(rmc.data(), rmc.size());
  const FixModel before = snap(parser);

  Navigation nav;
  nav.position = to_ecef(10, 10, 10);
  // Checksums one above and one below the true value.
  feed(parser, frame(navigation_payload(nav), +1));
  feed(parser, frame(navigation_payload(nav), -1));
  Bytes badEnd = frame(navigation_payload(nav));
  // The end mark's second byte is wrong.
  badEnd.back() = 0xB4;
  feed(parser, badEnd);
  // Length field far beyond the frame buffer, then one shorter than the data.
  feed(parser, Bytes{0xA0, 0xA2, 0x7F, 0xFF, 0x02, 0x00});
  Bytes shortLength = frame(navigation_payload(nav));
  // Index 3 is the low byte of the length, so it claims 40 bytes where 41 follow.
  shortLength[3] -= 1;
  feed(parser, shortLength);
  EXPECT_FALSE(parser.binary_mode());
  EXPECT_EQ(snap(parser), before);

  // Too short to be a navigation message: accepted as a frame, ignored.
  feed(parser, frame(Bytes{2, 1, 2, 3}));
  EXPECT_TRUE(parser.binary_mode());
  EXPECT_EQ(snap(parser).latitude, before.latitude);
}

TEST(MonitorSirf, FramesAcrossBlocksAndEndMarksInside) {
  Navigation nav;
  nav.position = to_ecef(52.06, 5.14, 80);
  const Bytes whole = frame(navigation_payload(nav));
  // Splitting at every offset from 1 to size-1 breaks the frame inside its start mark, length,
  // payload, checksum and end mark in turn.
  for (size_t split = 1; split < whole.size(); ++split) {
    FixParser parser(monitor_test::fake_ticks);
    parser.parse_binary(whole.data(), split);
    parser.parse_binary(whole.data() + split, whole.size() - split);
    EXPECT_NEAR(snap(parser).latitude, 52060000, 10) << split;
  }
  // B0 B3 inside the payload does not end the frame.
  nav.towHundredths = 0x00B0B3C4;
  FixParser parser(monitor_test::fake_ticks);
  // A0 followed by 0x11 is not a start mark, so the parser must keep hunting for A0 A2.
  feed(parser, Bytes{0xB0, 0xB3, 0xA0, 0x11});  // stray bytes first
  feed(parser, frame(navigation_payload(nav)));
  // Time of week is the raw value in hundredths divided by 100.
  EXPECT_EQ(snap(parser).timeOfWeek, 0x00B0B3C4u / 100);
}

TEST(MonitorSirf, ClearDropsAHalfFrame) {
  Navigation nav;
  nav.position = to_ecef(52.06, 5.14, 80);
  const Bytes whole = frame(navigation_payload(nav));
  FixParser parser(monitor_test::fake_ticks);
  // The first 20 bytes are the 4-byte header and the first 16 payload bytes.
  parser.parse_binary(whole.data(), 20);
  parser.clear();
  parser.parse_binary(whole.data() + 20, whole.size() - 20);
  EXPECT_EQ(snap(parser).latitude, 0);
  EXPECT_FALSE(parser.binary_mode());
}

// Tracker payload: id 4, week, time of week, channel count, then 15 bytes per channel. Each
// channel holds PRN, scaled azimuth, scaled elevation, a 16-bit word and ten signal levels.
Bytes tracker_payload(uint8_t channels, const std::vector<std::array<uint8_t, 3>>& sats) {
  Bytes p{4};
  put_be16(p, 1320);
  put_be32(p, 39807028);
  p.push_back(channels);
  for (size_t i = 0; i < sats.size(); ++i) {
    p.push_back(sats[i][0]);  // PRN
    p.push_back(sats[i][1]);  // azimuth * 2 / 3
    p.push_back(sats[i][2]);  // elevation * 2
    put_be16(p, 0xBF);
    // Levels between 30 and 42, shifted by the channel index so channels differ.
    for (int level = 0; level < 10; ++level) p.push_back(static_cast<uint8_t>(30 + (level * 7 + i) % 13));
  }
  return p;
}

TEST(MonitorSirf, TrackerDataFillsTheSkyInSnapshots) {
  FixParser parser(monitor_test::fake_ticks);
  // Channels with PRN 0 are skipped, so the four real satellites fill slots 0-3 in channel order.
  // Example: azimuth byte 203 becomes 203 * 3 / 2 = 304, and elevation byte 131 becomes 65.
  feed(parser, frame(tracker_payload(12, {{8, 126, 131}, {0, 0, 0}, {10, 203, 101}, {4, 133, 32}, {0, 0, 0},
                                          {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                          {27, 51, 143}})));
  FixModel m = snap(parser);
  EXPECT_EQ(m.inView[0], (merrow::SatelliteInView{8, 65, 41, 189}));
  EXPECT_EQ(m.inView[1].prn, 10);
  EXPECT_EQ(m.inView[1].azimuth, 304);
  EXPECT_EQ(m.inView[2].prn, 4);
  EXPECT_EQ(m.inView[3], (merrow::SatelliteInView{27, 71, 42, 76}));
  for (int slot = 4; slot < 12; ++slot) EXPECT_EQ(m.inView[slot], merrow::SatelliteInView{}) << slot;

  // A channel count beyond the message and beyond twelve.
  Bytes p = tracker_payload(200, {{5, 10, 20}, {6, 10, 20}});
  feed(parser, frame(p));
  m = snap(parser);
  EXPECT_EQ(m.inView[0].prn, 5);
  EXPECT_EQ(m.inView[1].prn, 6);
  EXPECT_EQ(m.inView[2].prn, 0);

  // The visible list writes PRN, azimuth and elevation into the table.
  Bytes visible{13, 2, 9};
  put_be16(visible, 300);
  put_be16(visible, 45);
  visible.push_back(6);
  put_be16(visible, static_cast<uint16_t>(-5));
  put_be16(visible, static_cast<uint16_t>(-2));
  feed(parser, frame(visible));
  m = snap(parser);
  // PRN 9 was not in the table, so its signal is 0. The initializer reads PRN 9, elevation 45,
  // signal 0, azimuth 300.
  EXPECT_EQ(m.inView[0], (merrow::SatelliteInView{9, 45, 0, 300}));
  EXPECT_EQ(m.inView[1].prn, 6);
  // The negative azimuth and elevation of PRN 6 come out as 0.
  EXPECT_EQ(m.inView[1].elevation, 0);
  EXPECT_EQ(m.inView[1].azimuth, 0);
  EXPECT_GT(m.inView[1].signal, 0);  // same satellite: its level stays
}

TEST(MonitorSirf, OtherMessagesOnlySwitchTheMode) {
  FixParser parser(monitor_test::fake_ticks);
  // Ids the parser has no decoder for: each valid frame still sets binary mode but leaves the
  // model at its default.
  for (uint8_t id : {16, 100, 255, 41}) {
    feed(parser, frame(Bytes{id, 'a', 'b', 'c'}));
  }
  EXPECT_TRUE(parser.binary_mode());
  EXPECT_EQ(snap(parser), FixModel{});
}

}  // namespace
