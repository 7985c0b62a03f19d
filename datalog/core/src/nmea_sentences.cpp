/*
 * Turns one DatalogRecord into NMEA sentences of five kinds (GSA, GGA, RMC, GLL, VTG). Each one
 * starts with "$" and ends with "*" and a two-digit hex checksum. Every builder shares the time
 * and position helpers and returns 0, without writing, when the record or output is null or
 * latitude or longitude is not finite. AppendSentences runs the builders in one fixed order, GSA
 * always and the others by flag bit, and appends each sentence followed by lineEnd.
 */
#include <datalog/nmea_sentences.h>

#include "fixed_text.h"

#include <cmath>

namespace datalog {
namespace {

using text::AppendFixed;
using text::AppendInt;

constexpr char kHex[] = "0123456789ABCDEF";

// hhmmss.sss: "%.2d%.2d%06.3f"
void AppendTime(std::string& s, const DatalogRecord& r) {
  AppendInt(s, r.hour, 2);
  AppendInt(s, r.minute, 2);
  AppendFixed(s, r.second, 3, 6);
}

// Degrees and minutes, "%.2d%07.4f" (latitude) or "%.3d%07.4f" (longitude),
// then the hemisphere letter.
void AppendAngle(std::string& s, double value, int degreeDigits, char positive, char negative) {
  // Truncating toward zero leaves the fraction for the minutes, so -12.5 gives whole 12 and
  // minutes 30.0, and with 'S' the latitude becomes "1230.0000,S".
  const double degrees = std::trunc(value);
  const double minutes = std::fabs(value - degrees) * 60.0;
  const double whole = std::fabs(degrees);
  // From 1e18 up the value no longer fits a long long, so it is printed as a fixed number with no
  // decimals.
  if (whole < 1e18)
    AppendInt(s, static_cast<long long>(whole), degreeDigits);
  else
    AppendFixed(s, whole, 0);
  AppendFixed(s, minutes, 4, 7);
  s.push_back(',');
  s.push_back(value >= 0.0 ? positive : negative);
}

// "lat,N,lon,E"
void AppendPosition(std::string& s, const DatalogRecord& r) {
  AppendAngle(s, r.latitude, 2, 'N', 'S');
  s.push_back(',');
  AppendAngle(s, r.longitude, 3, 'E', 'W');
}

bool Usable(const DatalogRecord* r, std::string* out) {
  return r && out && std::isfinite(r->latitude) && std::isfinite(r->longitude);
}

int Finish(std::string* out) {
  // The checksum is taken before '*' is appended, so it covers exactly the bytes between '$' and
  // '*'.
  const uint8_t sum = NmeaChecksum(*out);
  out->push_back('*');
  out->push_back(kHex[sum >> 4]);
  out->push_back(kHex[sum & 0x0F]);
  return 1;
}

}  // namespace

// Kilometres become metres, then knots by the factor; 100 km/h gives 53.9967.
double KnotsFromKmh(float kmh) { return kmh * 1000.0 * 0.0005399670663286904; }

uint8_t NmeaChecksum(std::string_view sentence) {
  uint8_t sum = 0;
  // A leading '$' is skipped and every other byte is XORed; an empty view gives 0.
  const size_t from = !sentence.empty() && sentence.front() == '$' ? 1 : 0;
  for (size_t i = from; i < sentence.size(); ++i) sum ^= static_cast<uint8_t>(sentence[i]);
  return sum;
}

int BuildGSA(const DatalogRecord* r, std::string* s) {
  if (!Usable(r, s)) return 0;
  // The satellite fields stay empty, and VDOP stays empty after HDOP.
  s->assign("$GPGSA,A,3,,,,,,,,,,,,,");
  AppendFixed(*s, r->pdop, 1);
  s->push_back(',');
  AppendFixed(*s, r->hdop, 1);
  s->append(",,");
  return Finish(s);
}

int BuildGGA(const DatalogRecord* r, std::string* s) {
  if (!Usable(r, s)) return 0;
  s->assign("$GPGGA,");
  AppendTime(*s, *r);
  s->push_back(',');
  AppendPosition(*s, *r);
  s->append(",1,");
  AppendInt(*s, r->satellites, 2);
  s->push_back(',');
  AppendFixed(*s, r->hdop, 1);
  s->push_back(',');
  AppendFixed(*s, r->altitude, 1);
  s->append(",M,,M,,");
  return Finish(s);
}

int BuildRMC(const DatalogRecord* r, std::string* s) {
  if (!Usable(r, s)) return 0;
  s->assign("$GPRMC,");
  AppendTime(*s, *r);
  s->append(",A,");
  AppendPosition(*s, *r);
  s->push_back(',');
  AppendFixed(*s, KnotsFromKmh(r->speed), 6);
  s->push_back(',');
  AppendFixed(*s, r->direction, 6);
  s->push_back(',');
  AppendInt(*s, r->day, 2);
  AppendInt(*s, r->month, 2);
  // Each field is two digits, so the year is the record's own two-digit value.
  AppendInt(*s, r->year, 2);
  s->append(",,");
  return Finish(s);
}

int BuildGLL(const DatalogRecord* r, std::string* s) {
  if (!Usable(r, s)) return 0;
  s->assign("$GPGLL,");
  AppendPosition(*s, *r);
  s->push_back(',');
  AppendTime(*s, *r);
  s->append(",A");
  return Finish(s);
}

int BuildVTG(const DatalogRecord* r, std::string* s) {
  if (!Usable(r, s)) return 0;
  s->assign("$GPVTG,");
  AppendFixed(*s, r->direction, 6);
  s->append(",T,,M,");
  AppendFixed(*s, KnotsFromKmh(r->speed), 6);
  s->append(",N,");
  AppendFixed(*s, r->speed, 6);
  s->append(",K");
  return Finish(s);
}

int AppendSentences(const DatalogRecord& record, unsigned sentences, std::string_view lineEnd,
                    std::string* out) {
  using Builder = int (*)(const DatalogRecord*, std::string*);
  // The table order is the output order; flag 0 marks GSA, which is built whatever the mask.
  static constexpr struct {
    unsigned flag;
    Builder build;
  } kOrder[] = {{0, BuildGSA}, {kSentenceGGA, BuildGGA}, {kSentenceRMC, BuildRMC},
                {kSentenceGLL, BuildGLL}, {kSentenceVTG, BuildVTG}};
  // The buffer is reused by each call on a thread, and builders assign rather than append, so
  // nothing carries over.
  thread_local std::string sentence;
  for (const auto& step : kOrder) {
    if (step.flag && !(sentences & step.flag)) continue;
    // On a failure the sentences already appended stay in out.
    if (!step.build(&record, &sentence)) return 0;
    out->append(sentence);
    out->append(lineEnd);
  }
  return 1;
}

}  // namespace datalog
