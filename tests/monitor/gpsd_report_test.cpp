// The decoder's outputs from the parser's own snapshots: gpsd's TPV and SKY
// objects per epoch, and merrow-decode's JSON without empty slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <monitor/fix_json.h>
#include <monitor/fix_parser.h>
#include <monitor/gpsd_report.h>

#include "test_support.h"

namespace {

using monitor_test::sentence;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Sentences through the parser (made in UTC, as the decoder makes it for
// this format) into the report.
class MonitorGpsdReport : public ::testing::Test {
 protected:
  MonitorGpsdReport() : zone_("UTC0"), parser_(monitor_test::fake_ticks), report_("stdin") {
    parser_.set_message_hook([this](const merrow::FixModel& m, bool binary) { report_.on_message(m, binary, out_); });
  }
  std::vector<std::string> feed(const std::string& text) {
    out_.clear();
    parser_.parse_nmea(text.data(), text.size());
    return lines_of(out_);
  }

  monitor_test::ScopedTimeZone zone_;
  merrow::FixParser parser_;
  merrow::GpsdReport report_;
  std::string out_;
};

const std::string kGsa = sentence("GPGSA,A,3,04,05,,09,,,,,,,,,2.5,1.3,2.1");
const std::string kGsv =
    sentence("GPGSV,1,1,03,04,40,083,46,05,17,308,41,12,07,344,");
std::string rmc(const char* time, const char* status = "A") {
  return sentence(std::string("GPRMC,") + time + "," + status + ",4807.038,N,01131.000,W,022.4,084.4,230394,003.1,W");
}
std::string gga(const char* time, int quality = 1) {
  return sentence(std::string("GPGGA,") + time + ",4807.038,N,01131.000,W," + std::to_string(quality) +
                  ",08,0.9,545.4,M,46.9,M,,");
}

TEST_F(MonitorGpsdReport, OneTpvPerEpochWithItsTimeAndSkyWhenItChanged) {
  auto lines = feed(gga("123519.250") + kGsa + kGsv + rmc("123519.250"));
  // The GGA before any RMC opens the first epoch (no date yet, so no time).
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], R"({"class":"TPV","device":"stdin","mode":2,"lat":48.117300,"lon":-11.516666,"track":0,"speed":0.000})");
  // The RMC brings the date: the next epoch, its SKY first.
  EXPECT_EQ(lines[2],
            R"({"class":"SKY","device":"stdin","hdop":1.3,"vdop":2.1,"pdop":2.5,"satellites":[)"
            R"({"PRN":4,"el":40,"az":83,"ss":46,"used":true},{"PRN":5,"el":17,"az":308,"ss":41,"used":true},)"
            R"({"PRN":12,"el":7,"az":344,"ss":0,"used":false}]})");
  EXPECT_EQ(lines[3], R"({"class":"TPV","device":"stdin","mode":3,"time":"2094-03-23T12:35:19.250Z",)"
                      R"("lat":48.117300,"lon":-11.516666,"alt":545,"track":84,"speed":11.522})");

  // The same sky and a new second: a TPV alone; the GGA of the epoch adds none.
  lines = feed(gga("123520.250") + kGsa + kGsv + rmc("123520.250"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("time":"2094-03-23T12:35:20.250Z")"), std::string::npos) << lines[0];
}

TEST_F(MonitorGpsdReport, WithoutAFixThereIsNoPosition) {
  feed(gga("123519") + rmc("123519"));
  const auto lines = feed(gga("123520", 0) + sentence("GPGSA,A,1,,,,,,,,,,,,,,,") + rmc("123520", "V"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), R"({"class":"TPV","device":"stdin","mode":1,"time":"2094-03-23T12:35:20.000Z"})");
}

TEST_F(MonitorGpsdReport, TheLastSkyIsReportedAtTheEnd) {
  feed(gga("123519") + rmc("123519"));
  out_.clear();
  report_.finish(out_);
  EXPECT_EQ(out_, "");
  feed(kGsv);
  report_.finish(out_);
  EXPECT_NE(out_.find(R"("PRN":12)"), std::string::npos) << out_;
}

TEST(MonitorGpsdReportBinary, SpeedInWholeKmhAndNoTimeFromBinaryOutput) {
  merrow::FixModel m;
  m.fixMode = 3;
  m.latitude = -33800001;
  m.longitude = 151200000;
  m.speed = 36;  // km/h
  m.timeOfWeek = 300000;
  m.week = 1320;
  m.binaryHdop = 1.2f;
  merrow::GpsdReport report("COM3");
  std::string out;
  report.on_message(m, true, out);
  const auto lines = lines_of(out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"class":"SKY","device":"COM3","hdop":1.2,"satellites":[]})");
  // Week and time of week are GPS time: without the leap seconds no UTC.
  EXPECT_EQ(lines[1], R"({"class":"TPV","device":"COM3","mode":3,"lat":-33.800001,"lon":151.200000,"alt":0,)"
                      R"("track":0,"speed":10.000})");
  out.clear();
  report.on_message(m, true, out);  // the same epoch
  EXPECT_EQ(out, "");
}

TEST(MonitorFixJson, EmptySlotsAreLeftOut) {
  merrow::FixModel m;
  m.usedPrns = {4, 0, 9};
  m.inView[3] = {12, 40, 33, 83};
  m.binaryHdop = 0.6f;
  std::string out = "x";
  merrow::append_fix_json(out, m, false);
  EXPECT_EQ(out,
            R"(x{"mode":"NMEA","fixValid":0,"day":0,"month":0,"year":0,"hour":0,"minute":0,"second":0,)"
            R"("latitude":0,"longitude":0,"speed":0,"course":0,"fixQuality":0,"satellitesUsed":0,"altitude":0,)"
            R"("fixMode":0,"usedPrns":[4,9],"pdop":0,"hdop":0,"vdop":0,"binaryHdop":0.6,"timeOfWeek":0,"week":0,)"
            R"("inView":[{"prn":12,"elevation":40,"azimuth":83,"signal":33}]})");
}

}  // namespace
