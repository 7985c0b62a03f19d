/*
 * Checks the NMEA sentence builders in two ways: fixed records against hand-checked golden
 * sentences, and 20000 seeded random records against a reference that formats the same fields with
 * snprintf. Each builder takes a record pointer and an output string, returns 1 on success and 0
 * when a pointer is null or a position is NaN, leaving the string untouched. AppendSentences joins
 * the chosen sentences with a caller-given line end, always putting GSA first and keeping a fixed
 * order whatever order the mask bits were ORed in.
 */
#include <datalog/nmea_sentences.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

using datalog::DatalogRecord;

namespace {

// Every field but the position is fixed, so golden strings only differ where lat and lon do: time
// 08:30:05.25 prints as "083005.250", and day 6, month 5, year 4 print as "060504".
DatalogRecord Fix(double lat, double lon) {
  DatalogRecord r;
  r.year = 4;
  r.month = 5;
  r.day = 6;
  r.hour = 8;
  r.minute = 30;
  r.second = 5.25f;
  r.latitude = lat;
  r.longitude = lon;
  r.altitude = 12.5f;
  r.pdop = 1.5f;
  r.hdop = 0.9f;
  r.satellites = 7;
  r.speed = 0.0f;
  r.direction = 90.5f;
  return r;
}

// A builder returning anything but 1 is recorded as a failure, but the string is still returned so
// the golden comparison also reports.
std::string Build(int (*builder)(const DatalogRecord*, std::string*), const DatalogRecord& r) {
  std::string s;
  EXPECT_EQ(builder(&r, &s), 1);
  return s;
}

// Golden sentences, checksums worked out apart from the code.
TEST(NmeaSentences, GoldenSentences) {
  EXPECT_EQ(Build(datalog::BuildGSA, Fix(0, 0)), "$GPGSA,A,3,,,,,,,,,,,,,1.5,0.9,,*3D");
  // 25.5 gives 25 degrees and 0.5*60 = 30 minutes, "2530.0000"; -121.25 truncates to -121, its
  // sign becomes W and |-0.25|*60 = 15 minutes, "12115.0000".
  EXPECT_EQ(Build(datalog::BuildGGA, Fix(25.5, -121.25)),
            "$GPGGA,083005.250,2530.0000,N,12115.0000,W,1,07,0.9,12.5,M,,M,,*63");
  // Just south of the equator: degrees 0, minutes 30, hemisphere S; speed 0.
  EXPECT_EQ(Build(datalog::BuildRMC, Fix(-0.5, 0.0)),
            "$GPRMC,083005.250,A,0030.0000,S,00000.0000,E,0.000000,90.500000,060504,,*2F");
  DatalogRecord midnight = Fix(0.0, 0.0);
  midnight.hour = midnight.minute = 0;
  // A whole zero second still prints three decimals: "000000.000".
  midnight.second = 0;
  EXPECT_EQ(Build(datalog::BuildGLL, midnight), "$GPGLL,0000.0000,N,00000.0000,E,000000.000,A*34");
  DatalogRecord moving = Fix(1, 1);
  // The float nearest 100.15 prints as 100.150002 in km/h; the knots field is
  // speed*1000*0.0005399670663286904, which gives 54.077703.
  moving.speed = 100.15f;
  moving.direction = 359.0f;
  EXPECT_EQ(Build(datalog::BuildVTG, moving), "$GPVTG,359.000000,T,,M,54.077703,N,100.150002,K*6D");
}

TEST(NmeaSentences, ZeroSpeedIsZeroKnots) {
  const DatalogRecord still = Fix(1, 1);
  // Zero speed must print as 0.000000 in every speed field, not as an empty field.
  EXPECT_NE(Build(datalog::BuildRMC, still).find(",0.000000,90.500000,"), std::string::npos);
  EXPECT_NE(Build(datalog::BuildVTG, still).find(",0.000000,N,0.000000,K"), std::string::npos);
}

TEST(NmeaSentences, MissingRecordOrSentenceGivesNothing) {
  const DatalogRecord r = Fix(1, 1);
  std::string s = "kept";
  for (auto builder : {datalog::BuildGSA, datalog::BuildGGA, datalog::BuildRMC, datalog::BuildGLL,
                       datalog::BuildVTG}) {
    // On failure the output string is left as it was, not cleared.
    EXPECT_EQ(builder(nullptr, &s), 0);
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(builder(&r, nullptr), 0);
  }
  DatalogRecord lost = r;
  // A NaN latitude makes GGA refuse the whole sentence instead of printing a bad position.
  lost.latitude = std::nan("");
  EXPECT_EQ(datalog::BuildGGA(&lost, &s), 0);
  EXPECT_EQ(s, "kept");
}

TEST(NmeaSentences, AppendSentencesKeepsTheOrderAndLineEnd) {
  std::string out;
  ASSERT_EQ(datalog::AppendSentences(Fix(1, 2), datalog::kSentenceVTG | datalog::kSentenceGGA, "\r\n", &out),
            1);
  const auto gga = out.find("$GPGGA");
  const auto vtg = out.find("$GPVTG");
  // GSA is not in the mask yet comes first at offset 0, and GGA precedes VTG although VTG was
  // named first.
  EXPECT_EQ(out.find("$GPGSA"), 0u);
  EXPECT_LT(gga, vtg);
  EXPECT_EQ(out.find("$GPRMC"), std::string::npos);
  EXPECT_EQ(out.find("$GPGLL"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  // The line end goes after every sentence, so the separator sits just before "$GPGGA" and also
  // ends the buffer.
  EXPECT_EQ(out.find("\r\n$GPGGA"), gga - 2);
}

// The builders format numbers without the C library; here the C library
// formats the same sentences from their printf formats, and both must agree
// on every byte for all kinds of values, rounding ties included.
std::string Reference(const char* kind, const DatalogRecord& r) {
  char body[512];
  // The cast truncates toward zero, so -0.5 gives degree 0; the hemisphere letter therefore comes
  // from the sign of the whole value, not from the degree.
  const int latDeg = static_cast<int>(r.latitude);
  const double latMin = std::fabs(r.latitude - latDeg) * 60.0;
  const char ns = r.latitude >= 0.0 ? 'N' : 'S';
  const int lonDeg = static_cast<int>(r.longitude);
  const double lonMin = std::fabs(r.longitude - lonDeg) * 60.0;
  const char ew = r.longitude >= 0.0 ? 'E' : 'W';
  const double knots = r.speed * 1000.0 * 0.0005399670663286904;
  char direction[64];
  // Direction is formatted once with "%f" and reused, because RMC and VTG both print it the same
  // way.
  std::snprintf(direction, sizeof direction, "%f", r.direction);
  const std::string k = kind;
  if (k == "GSA")
    std::snprintf(body, sizeof body, "$GPGSA,A,3,,,,,,,,,,,,,%.1f,%.1f,,", r.pdop, r.hdop);
  else if (k == "GGA")
    std::snprintf(body, sizeof body, "$GPGGA,%.2d%.2d%06.3f,%.2d%07.4f,%c,%.3d%07.4f,%c,%d,%.2d,%.1f,%.1f,M,,M,,",
                  r.hour, r.minute, r.second, std::abs(latDeg), latMin, ns, std::abs(lonDeg), lonMin, ew, 1,
                  r.satellites, r.hdop, r.altitude);
  else if (k == "RMC")
    std::snprintf(body, sizeof body, "$GPRMC,%.2d%.2d%06.3f,%c,%.2d%07.4f,%c,%.3d%07.4f,%c,%f,%s,%.2d%.2d%.2d,,",
                  r.hour, r.minute, r.second, 'A', std::abs(latDeg), latMin, ns, std::abs(lonDeg), lonMin, ew,
                  knots, direction, r.day, r.month, r.year);
  else if (k == "GLL")
    std::snprintf(body, sizeof body, "$GPGLL,%.2d%07.4f,%c,%.3d%07.4f,%c,%.2d%.2d%06.3f,%c", std::abs(latDeg),
                  latMin, ns, std::abs(lonDeg), lonMin, ew, r.hour, r.minute, r.second, 'A');
  else
    std::snprintf(body, sizeof body, "$GPVTG,%s,T,,M,%f,N,%f,K", direction, knots, r.speed);
  // The checksum XORs every byte after '$' up to the end of the body and is printed as two
  // upper-case hex digits after '*'.
  unsigned sum = 0;
  for (const char* p = body + 1; *p; ++p) sum ^= static_cast<unsigned char>(*p);
  char full[600];
  std::snprintf(full, sizeof full, "%s*%02X", body, sum);
  return full;
}

TEST(NmeaSentences, AgreeWithTheCLibraryOnEveryByte) {
  // A fixed seed makes a failing index repeat from run to run.
  std::mt19937_64 random(20261208);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), unit(0, 1);
  // Values that sit on rounding ties of %.1f, %06.3f, %07.4f and %f.
  const float ties[] = {0.25f, 0.75f, 2.5f, 0.0625f, 59.9375f, 0.125f, 1e-7f, 123456.5f};
  for (int i = 0; i < 20000; ++i) {
    DatalogRecord r;
    // Positions on multiples of 1/16 and 1/1024 degree are exact in binary, so their minutes test
    // the printed digits with no hidden error.
    r.latitude = i % 5 == 0 ? std::round(lat(random) * 16) / 16 : lat(random);
    r.longitude = i % 7 == 0 ? -std::round(lon(random) * 1024) / 1024 : lon(random);
    r.year = static_cast<uint8_t>(random() % 100);
    r.month = static_cast<uint8_t>(1 + random() % 12);
    r.day = static_cast<uint8_t>(1 + random() % 31);
    // Hours up to 255 and satellites up to 255 go past two digits, so the padded integer fields
    // must widen just as %.2d does.
    r.hour = static_cast<uint8_t>(random() % 256);
    r.minute = static_cast<uint8_t>(random() % 60);
    r.second = i % 3 == 0 ? ties[i % 8] : static_cast<float>(unit(random) * 60);
    r.altitude = static_cast<float>((unit(random) - 0.2) * 9000);
    r.pdop = i % 4 == 0 ? ties[(i / 4) % 8] : static_cast<float>(unit(random) * 50);
    r.hdop = static_cast<float>(unit(random) * 50);
    r.speed = i % 6 == 0 ? ties[(i / 6) % 8] : static_cast<float>(unit(random) * 400);
    // Negative directions check the sign in the "%f" direction field.
    r.direction = i % 5 == 1 ? -ties[i % 8] : static_cast<float>(unit(random) * 360);
    r.satellites = static_cast<uint8_t>(random() % 256);
    std::string s;
    // Return values are ignored here; only the produced bytes are compared, and ASSERT stops at
    // the first mismatch, with its index streamed.
    datalog::BuildGSA(&r, &s);
    ASSERT_EQ(s, Reference("GSA", r)) << i;
    datalog::BuildGGA(&r, &s);
    ASSERT_EQ(s, Reference("GGA", r)) << i;
    datalog::BuildRMC(&r, &s);
    ASSERT_EQ(s, Reference("RMC", r)) << i;
    datalog::BuildGLL(&r, &s);
    ASSERT_EQ(s, Reference("GLL", r)) << i;
    datalog::BuildVTG(&r, &s);
    ASSERT_EQ(s, Reference("VTG", r)) << i;
  }
}

}  // namespace
