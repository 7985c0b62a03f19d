// The parsers against real receiver captures and gpsd's expected output.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <monitor/fix_parser.h>
#include <monitor/receiver_stream.h>
#include "test_support.h"

namespace {

using merrow::FixModel;

// Each capture and its expected-output file are looked up under MONITOR_CORPUS_DIR, a directory
// given to the build, with a slash between directory and name.
std::string corpus_file(const std::string& name) { return std::string(MONITOR_CORPUS_DIR) + "/" + name; }

// Streams the whole file in binary mode; a file that cannot be opened yields an empty string,
// which replay() then reports as a failure for that log.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// No JSON parsing: finds the first "key": in the line and reads the number after it with
// std::stod, which throws if what follows is not a number. The leading quote in the tag keeps
// "lat" from matching inside another key.
std::optional<double> json_number(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const size_t at = line.find(tag);
  if (at == std::string::npos) return std::nullopt;
  return std::stod(line.substr(at + tag.size()));
}

// Returns the text between the opening quote and the next quote, e.g.
// "time":"2005-06-08T17:55:33.000Z" gives 2005-06-08T17:55:33.000Z.
std::optional<std::string> json_text(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":\"";
  const size_t at = line.find(tag);
  if (at == std::string::npos) return std::nullopt;
  const size_t end = line.find('"', at + tag.size());
  return line.substr(at + tag.size(), end - at - tag.size());
}

// One gpsd fix: time fields are whole numbers, latitude and longitude are degrees, and altitude
// and ECEF are optional because not every TPV object has them.
struct Expected {
  int year, month, day, hour, minute, second;
  double latitude, longitude;
  std::optional<double> altitude;  // above the ellipsoid
  std::optional<double> ecef[3];
};

// gpsd's TPV lines that carry a time and a position.
std::vector<Expected> expected_fixes(const std::string& chk) {
  std::vector<Expected> out;
  std::istringstream in(read_all(corpus_file(chk)));
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 is a prefix test, so only lines that begin with a TPV object are kept.
    if (line.rfind("{\"class\":\"TPV\"", 0) != 0) continue;
    const auto time = json_text(line, "time");
    const auto lat = json_number(line, "lat");
    const auto lon = json_number(line, "lon");
    if (!time || !lat || !lon) continue;
    Expected e{};
    // Reads only the six leading integers of the ISO time, so fractional seconds are dropped:
    // 17:55:33.000 gives second 33.
    if (std::sscanf(time->c_str(), "%d-%d-%dT%d:%d:%d", &e.year, &e.month, &e.day, &e.hour, &e.minute,
                    &e.second) != 6) {
      continue;
    }
    e.latitude = *lat;
    e.longitude = *lon;
    e.altitude = json_number(line, "altHAE");
    e.ecef[0] = json_number(line, "ecefx");
    e.ecef[1] = json_number(line, "ecefy");
    e.ecef[2] = json_number(line, "ecefz");
    out.push_back(e);
  }
  return out;
}

// One observed state: the parser's model, whether it was in binary mode, and the raw ECEF from its
// binary details, which the SiRF test compares exactly.
struct Seen {
  FixModel model;
  bool binary;
  std::array<int32_t, 3> ecef;
};

// Every distinct model state while the capture streams through the reader's
// own cutting, in pieces small enough to see each message.
std::vector<Seen> replay(const std::string& log) {
  merrow::FixParser parser(monitor_test::fake_ticks);
  merrow::ReceiverStream stream(parser);
  const std::string data = read_all(corpus_file(log));
  EXPECT_FALSE(data.empty()) << log;
  std::vector<Seen> states;
  // Sixteen-byte pieces are small enough that a snapshot follows almost every message; larger
  // pieces could let one message's state be overwritten before it is seen.
  constexpr size_t kPiece = 16;
  for (size_t at = 0; at < data.size(); at += kPiece) {
    const size_t n = std::min(kPiece, data.size() - at);
    stream.consume(reinterpret_cast<const uint8_t*>(data.data() + at), n);
    Seen s{};
    parser.snapshot(s.model);
    s.binary = parser.binary_mode();
    s.ecef = parser.binary_details().ecef;
    // A state is kept only when the model or the ECEF differs from the last kept one, so the list
    // holds each distinct state once, in arrival order.
    if (states.empty() || !(states.back().model == s.model) || states.back().ecef != s.ecef) states.push_back(s);
  }
  return states;
}

// The UTC times (hhmmss) of the log's RMC sentences: once an RMC came, the
// model takes its time from RMC only, so gpsd's fixes of epochs without one
// (built from GLL or GGA) have no counterpart.
std::set<std::string> rmc_times(const std::string& log) {
  std::set<std::string> out;
  std::istringstream in(read_all(corpus_file(log)));
  std::string line;
  while (std::getline(in, line)) {
    // The '$' three characters back accepts any two-letter talker, GP or GN; the six characters
    // after "RMC," are hhmmss, e.g. "$GPRMC,123519,A,..." gives 123519.
    const size_t at = line.find("RMC,");
    if (at != std::string::npos && at >= 3 && line[at - 3] == '$') out.insert(line.substr(at + 4, 6));
  }
  return out;
}

class MonitorCorpusNmea : public ::testing::TestWithParam<const char*> {};

TEST_P(MonitorCorpusNmea, PositionsAndTimesMatchGpsd) {
  // Pins the time zone to UTC for this test's scope, so the model's times compare with gpsd's UTC
  // times.
  monitor_test::ScopedTimeZone tz("UTC0");
  const std::string log = GetParam();
  const std::vector<Seen> states = replay(log);
  const std::vector<Expected> fixes = expected_fixes(log + ".chk");
  ASSERT_GE(fixes.size(), 3u) << log;
  for (const Seen& s : states) EXPECT_FALSE(s.binary);
  const std::set<std::string> rmc = rmc_times(log);
  size_t matched = 0, skipped = 0;
  for (const Expected& e : fixes) {
    char hhmmss[16];
    std::snprintf(hhmmss, sizeof hhmmss, "%02d%02d%02d", e.hour, e.minute, e.second);
    // Fixes at seconds with no RMC are counted as skipped; every other fix must find a matching
    // state.
    if (!rmc.count(hhmmss)) {
      ++skipped;
      continue;
    }
    // The model keeps degrees as integers in millionths, so gpsd's 48.1173 becomes 48117300; a
    // difference of 1 allows for rounding.
    const long lat = std::lround(e.latitude * 1e6);
    const long lon = std::lround(e.longitude * 1e6);
    bool found = false;
    for (const Seen& s : states) {
      const FixModel& m = s.model;
      if (m.year == e.year && m.month == e.month && m.day == e.day && m.hour == e.hour && m.minute == e.minute &&
          m.second == e.second && std::abs(m.latitude - lat) <= 1 && std::abs(m.longitude - lon) <= 1) {
        found = true;
        break;
      }
    }
    if (found) {
      ++matched;
    } else {
      ADD_FAILURE() << log << ": no state at " << e.year << "-" << e.month << "-" << e.day << " " << e.hour << ":"
                    << e.minute << ":" << e.second << " lat " << e.latitude << " lon " << e.longitude;
    }
  }
  RecordProperty("matched", static_cast<int>(matched));
  RecordProperty("skipped", static_cast<int>(skipped));
  // Every fix that has an RMC counterpart must have matched, and there must be at least three of
  // them.
  EXPECT_EQ(matched, fixes.size() - skipped);
  EXPECT_GE(matched, 3u);
}

// CRLF with GLL and VTG; LF with GLL; southern and eastern; junk lines of
// another format between sentences; truncated sentences; GN talker.
INSTANTIATE_TEST_SUITE_P(MonitorCaptures, MonitorCorpusNmea,
                         ::testing::Values("nd-1005.log", "pharos-360.log", "bu353s4.log", "et-332.log",
                                           "triton400.log", "haicom-305N.log", "bu353-glonass.log"),
                         [](const auto& info) {
                           // The test name is the file name up to its first dot with hyphens
                           // turned into underscores, since gtest names allow only letters, digits
                           // and underscores: "haicom-305N.log" becomes haicom_305N.
                           std::string name = info.param;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Seconds into the GPS week of a UTC time, plus leap seconds.
long gps_time_of_week(const Expected& e, int leapSeconds) {
  using namespace std::chrono;
  // Days since the GPS epoch of 1980-01-06, a Sunday, so days % 7 is the day of the GPS week.
  const sys_days date{year{e.year} / e.month / e.day};
  const long days = (date - sys_days{year{1980} / January / 6}).count();
  // Example: 1980-01-07 00:00:10 with 18 leap seconds gives 86400 + 10 + 18 = 86428.
  const long seconds = (days % 7) * 86400 + e.hour * 3600 + e.minute * 60 + e.second + leapSeconds;
  // The modulo wraps a time that the leap seconds pushed past the week's end back to its start.
  return seconds % (7 * 86400);
}

struct BinaryCapture {
  const char* log;
  int gpsdLeapSeconds;  // the leap seconds gpsd applied to these captures
};

// Lets gtest name a failing case by its capture file.
void PrintTo(const BinaryCapture& capture, std::ostream* out) { *out << capture.log; }

class MonitorCorpusSirf : public ::testing::TestWithParam<BinaryCapture> {};

// gpsd's ECEF-derived fixes against the monitor's conversion of the same
// message 2 (matched by its ECEF position), and its time of week.
TEST_P(MonitorCorpusSirf, PositionsAndTimesMatchGpsd) {
  const BinaryCapture capture = GetParam();
  const std::string log = capture.log;
  const std::vector<Seen> states = replay(log);
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(states.back().binary);
  size_t checked = 0;
  for (const Expected& e : expected_fixes(log + ".chk")) {
    if (!e.ecef[0] || !e.ecef[1] || !e.ecef[2] || !e.altitude) continue;
    // Casting truncates gpsd's ECEF metres toward zero to match the whole-metre ECEF the parser
    // keeps, so equality below is exact.
    const std::array<int32_t, 3> ecef{static_cast<int32_t>(*e.ecef[0]), static_cast<int32_t>(*e.ecef[1]),
                                      static_cast<int32_t>(*e.ecef[2])};
    const long tow = gps_time_of_week(e, capture.gpsdLeapSeconds);
    const Seen* match = nullptr;
    // When several states match, the last one wins.
    for (const Seen& s : states) {
      // The time of week may differ by one second.
      if (s.ecef == ecef && std::abs(static_cast<long>(s.model.timeOfWeek) - tow) <= 1) match = &s;
    }
    if (match == nullptr) {
      // gpsd may have built this fix from other messages; skip it then.
      continue;
    }
    ++checked;
    // Positions must agree within 2 millionths of a degree, altitude within one metre, and the
    // matched state must be a 3D fix.
    EXPECT_NEAR(match->model.latitude, e.latitude * 1e6, 2) << log << " tow " << tow;
    EXPECT_NEAR(match->model.longitude, e.longitude * 1e6, 2) << log << " tow " << tow;
    EXPECT_NEAR(match->model.altitude, *e.altitude, 1) << log << " tow " << tow;
    EXPECT_EQ(match->model.fixMode, 3) << log;
  }
  RecordProperty("checked", static_cast<int>(checked));
  EXPECT_GE(checked, 3u) << log;
}

INSTANTIATE_TEST_SUITE_P(MonitorCaptures, MonitorCorpusSirf,
                         ::testing::Values(BinaryCapture{"bu303-stillfix.log", 18},
                                           BinaryCapture{"bu303-moving.log", 18},
                                           BinaryCapture{"bu303-climbing.log", 18},
                                           BinaryCapture{"sirf2.log", 18}),
                         [](const auto& info) {
                           std::string name = info.param.log;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Captures without a fix: the model must say so.
TEST(MonitorCorpus, NoFixCaptures) {
  // Binary no-fix captures: no state may report a 3D fix, and the parser must end in binary mode.
  for (const char* log : {"bu303-nofix.log", "bu303b-nofix.log"}) {
    const std::vector<Seen> states = replay(log);
    ASSERT_FALSE(states.empty());
    for (const Seen& s : states) EXPECT_NE(s.model.fixMode, 3) << log;
    EXPECT_TRUE(states.back().binary) << log;
  }
  // NMEA no-fix captures are replayed under UTC, and the fix must stay invalid in every state.
  monitor_test::ScopedTimeZone tz("UTC0");
  for (const char* log : {"holux-gm-210.log", "tn200.log"}) {
    const std::vector<Seen> states = replay(log);
    ASSERT_FALSE(states.empty());
    for (const Seen& s : states) EXPECT_EQ(s.model.fixValid, 0) << log;
  }
}

// Development text (message 255) and the other binary messages of a u-blox
// capture change nothing they should not.
TEST(MonitorCorpus, DevelopmentTextCapture) {
  const std::vector<Seen> states = replay("ublox-sirf1.log");
  ASSERT_FALSE(states.empty());
  const FixModel& last = states.back().model;
  EXPECT_TRUE(states.back().binary);
  // The last position is checked in millionths of a degree, with a wider tolerance for longitude.
  EXPECT_NEAR(last.latitude, 52062675, 20);
  EXPECT_NEAR(last.longitude, 5138601, 40);
}

}  // namespace
