#include <monitor/fix_json.h>

#include <cstdio>

namespace merrow {
namespace {

void add(std::string& out, const char* key, long long value) {
  out += '"';
  out += key;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

}  // namespace

std::string fix_json(const FixModel& m, bool binaryMode) {
  std::string out = "{\"mode\":\"";
  out += binaryMode ? "SiRF" : "NMEA";
  out += "\",";
  add(out, "fixValid", m.fixValid);
  add(out, "day", m.day);
  add(out, "month", m.month);
  add(out, "year", m.year);
  add(out, "hour", m.hour);
  add(out, "minute", m.minute);
  add(out, "second", m.second);
  add(out, "latitude", m.latitude);
  add(out, "longitude", m.longitude);
  add(out, "speed", m.speed);
  add(out, "course", m.course);
  add(out, "fixQuality", m.fixQuality);
  add(out, "satellitesUsed", m.satellitesUsed);
  add(out, "altitude", m.altitude);
  add(out, "fixMode", m.fixMode);
  out += "\"usedPrns\":[";
  for (size_t i = 0; i < m.usedPrns.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(m.usedPrns[i]);
  }
  out += "],";
  add(out, "pdop", m.pdop);
  add(out, "hdop", m.hdop);
  add(out, "vdop", m.vdop);
  char hdop[32];
  std::snprintf(hdop, sizeof hdop, "%.6g", static_cast<double>(m.binaryHdop));
  out += "\"binaryHdop\":";
  out += hdop;
  out += ',';
  add(out, "timeOfWeek", m.timeOfWeek);
  add(out, "week", m.week);
  out += "\"inView\":[";
  for (size_t i = 0; i < m.inView.size(); ++i) {
    const SatelliteInView& s = m.inView[i];
    if (i > 0) out += ',';
    out += "{\"prn\":" + std::to_string(s.prn) + ",\"elevation\":" + std::to_string(s.elevation) +
           ",\"azimuth\":" + std::to_string(s.azimuth) + ",\"signal\":" + std::to_string(s.signal) + '}';
  }
  out += "]}";
  return out;
}

}  // namespace merrow
