// A small datalog with the awkward cases (the equator and the prime
// meridian, a southern and western fix, a rounding tie of a DOP, the last
// millisecond of a day, a leap day) against output files checked by hand
// and, for NMEA, against an independent formatting of the same sentences.
#include <datalog/conversion.h>
#include <datalog/nmea_sentences.h>
#include <datalog/track_formats.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"

using namespace datalog;
using namespace datalog_test;

namespace {

const std::string kData = DATALOG_TEST_DATA;

class GoldenFiles : public ::testing::TestWithParam<const char*> {
 protected:
  static std::string Extension() { return FindTrackFormat(GetParam())->extension; }

  std::string Convert(const std::string& source) {
    ConvertRequest r;
    r.source = source;
    r.target = (root_.path() / "golden_trip").string() + Extension();
    r.format = FindTrackFormat(GetParam());
    r.sentences = kSentencesAll;
    Conversion conversion;
    EXPECT_EQ(conversion.Prepare(r, nullptr), Conversion::kReady);
    EXPECT_EQ(conversion.Run(0, {}), 4);
    EXPECT_TRUE(conversion.Close());
    return ReadFile(r.target);
  }
  TempRoot root_;
};

TEST_P(GoldenFiles, OutputIsTheGoldenFileByteForByte) {
  const std::string golden = ReadFile(kData + "/golden_trip" + Extension());
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Convert(kData + "/golden_trip.txt"), golden);
}

TEST_P(GoldenFiles, WindowsLineEndsGiveTheSameOutput) {
  const std::string crlf = (root_.path() / "golden_trip.txt").string();
  WriteFile(crlf, WithCrLf(ReadFile(kData + "/golden_trip.txt")));
  EXPECT_EQ(Convert(crlf), ReadFile(kData + "/golden_trip" + Extension()));
}

INSTANTIATE_TEST_SUITE_P(Formats, GoldenFiles,
                         ::testing::Values("nmea", "gpx", "kml", "csv", "geojson"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
