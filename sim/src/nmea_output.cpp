/*
 * Renders an Epoch as NMEA sentences, each wrapped by wire::NmeaSentence. Time, Date and LatLon
 * supply the shared fields. Without a fix, GGA, GLL, RMC and VTG keep their field layout but carry
 * empty values and invalid markers. GSA and GSV follow the used flags and the sky. Speeds are kept
 * in km/h and converted to knots here.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "epoch.h"
#include "wire.h"

namespace sim {
namespace {

constexpr double kKmhPerKnot = 1.852;

// snprintf cuts anything longer than 255 characters.
std::string Format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string Time(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  return Format("%02d%02d%02d.000", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string Date(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  // The day comes first, then the month and a two-digit year. tm_year counts from 1900, so 2026
  // gives 126 % 100 = 26.
  return Format("%02d%02d%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
}

// ddmm.mmmm,H or dddmm.mmmm,H, rounded in ten-thousandths of a minute so
// that 59.99995 minutes never prints as 60.0000.
std::string Coordinate(double deg, int degreeDigits, char positive, char negative) {
  // For example, 52.5 degrees is 31500000 units: whole is 52 and rest is 300000, which prints as
  // 5230.0000.
  const long long total = std::llround(std::fabs(deg) * 60.0 * 10000.0);
  const long long whole = total / 600000, rest = total % 600000;
  return Format("%0*lld%02lld.%04lld,%c", degreeDigits, whole, rest / 10000, rest % 10000,
                deg < 0 ? negative : positive);
}

std::string LatLon(const Epoch& e) {
  return Coordinate(e.position.latitudeDeg, 2, 'N', 'S') + "," +
         Coordinate(e.position.longitudeDeg, 3, 'E', 'W');
}

}  // namespace

// Without a fix, nothing counts as used, so GGA and GSA report no satellites.
int Epoch::UsedCount() const {
  int n = 0;
  if (fix)
    for (const SatelliteView& s : satellites) n += s.used ? 1 : 0;
  return n;
}

std::string NmeaGga(const Epoch& e) {
  if (!e.fix) return wire::NmeaSentence("GPGGA," + Time(e.utc) + ",,,,,0,00,,,M,,M,,0000");
  return wire::NmeaSentence(Format("GPGGA,%s,%s,1,%02d,%.1f,%.1f,M,%.1f,M,,0000", Time(e.utc).c_str(),
                                   LatLon(e).c_str(), e.UsedCount(), e.dops.hdop,
                                   e.position.altitudeM, kGeoidSeparationM));
}

std::string NmeaGll(const Epoch& e) {
  if (!e.fix) return wire::NmeaSentence("GPGLL,,,,," + Time(e.utc) + ",V,N");
  return wire::NmeaSentence("GPGLL," + LatLon(e) + "," + Time(e.utc) + ",A,A");
}

std::string NmeaGsa(const Epoch& e) {
  const int used = e.UsedCount();
  // Four or more used satellites give mode 3 and exactly three give mode 2. Fewer give mode 1,
  // with no PRNs and empty DOPs.
  const int mode = used >= 4 ? 3 : used == 3 ? 2 : 1;
  std::string body = Format("GPGSA,A,%d", mode);
  int slots = 0;
  // At most twelve PRNs are listed. Empty slots are padded with commas so the field count never
  // changes.
  if (mode > 1)
    for (const SatelliteView& s : e.satellites)
      if (s.used && slots < 12) {
        body += Format(",%02d", s.prn);
        ++slots;
      }
  for (; slots < 12; ++slots) body += ",";
  if (mode > 1)
    body += Format(",%.1f,%.1f,%.1f", e.dops.pdop, e.dops.hdop, e.dops.vdop);
  else
    body += ",,,";
  return wire::NmeaSentence(body);
}

std::string NmeaGsv(const Epoch& e) {
  const int inView = static_cast<int>(e.satellites.size());
  // Four satellites go in each sentence, rounded up: 9 in view make 3 sentences. An empty sky
  // still sends one sentence with count 00.
  const int total = inView == 0 ? 1 : (inView + 3) / 4;
  std::string out;
  for (int n = 1; n <= total; ++n) {
    std::string body = Format("GPGSV,%d,%d,%02d", total, n, inView);
    for (int i = (n - 1) * 4; i < std::min(inView, n * 4); ++i) {
      const SatelliteView& s = e.satellites[static_cast<size_t>(i)];
      // The azimuth is reduced after rounding, so 359.6 prints as 000. A cn0 of 0 leaves the SNR
      // field empty.
      body += Format(",%02d,%02d,%03d,", s.prn, static_cast<int>(std::lround(s.elevationDeg)),
                     static_cast<int>(std::lround(s.azimuthDeg)) % 360);
      if (s.cn0 > 0) body += Format("%02d", s.cn0);
    }
    out += wire::NmeaSentence(body);
  }
  return out;
}

std::string NmeaRmc(const Epoch& e) {
  if (!e.fix) return wire::NmeaSentence("GPRMC," + Time(e.utc) + ",V,,,,,,," + Date(e.utc) + ",,,N");
  // For example, 18.52 km/h prints as 10.00 knots.
  return wire::NmeaSentence(Format("GPRMC,%s,A,%s,%.2f,%.2f,%s,,,A", Time(e.utc).c_str(),
                                   LatLon(e).c_str(), e.position.speedKmh / kKmhPerKnot,
                                   e.position.courseDeg, Date(e.utc).c_str()));
}

std::string NmeaVtg(const Epoch& e) {
  if (!e.fix) return wire::NmeaSentence("GPVTG,,T,,M,,N,,K,N");
  return wire::NmeaSentence(Format("GPVTG,%.2f,T,,M,%.2f,N,%.2f,K,A", e.position.courseDeg,
                                   e.position.speedKmh / kKmhPerKnot, e.position.speedKmh));
}

}  // namespace sim
