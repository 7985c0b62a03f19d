/*
 * Turns a series of fix-model snapshots into gpsd-style TPV and SKY lines. Each object starts with
 * a prefix built once in the constructor from the device name. on_message writes nothing until the
 * time fields differ from the last epoch; it then writes SKY first if the satellite data differs
 * from what was last shown, and TPV after it. last_ and lastBinary_ hold the latest model, so
 * finish can write one last SKY if the satellites changed after the final epoch.
 */
#include <monitor/gpsd_report.h>

#include <algorithm>
#include <cstdio>

#include <monitor/json_text.h>

namespace merrow {

namespace {

// {"class":"...","device":"..." : the part of every object that only the
// input decides, escaped once.
std::string object_start(const char* type, const std::string& device) {
  std::string start = std::string("{\"class\":\"") + type + "\",\"device\":\"";
  for (const char c : device) {
    if (c == '"' || c == '\\') start += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    start += c;
  }
  return start + '"';
}

}  // namespace

GpsdReport::GpsdReport(const std::string& device)
    : tpvStart_(object_start("TPV", device)), skyStart_(object_start("SKY", device)) {}

GpsdReport::Epoch GpsdReport::epoch_of(const FixModel& m) {
  return {m.year, m.month, m.day, m.hour, m.minute, m.second, m.millisecond, m.week, m.timeOfWeek};
}

GpsdReport::Sky GpsdReport::sky_of(const FixModel& m) {
  return {m.inView, m.usedPrns, m.pdop, m.hdop, m.vdop, m.binaryHdop};
}

void GpsdReport::on_message(const FixModel& m, bool binaryMode, std::string& out) {
  // The model is kept before the epoch test, so finish also sees messages that started no epoch.
  last_ = m;
  lastBinary_ = binaryMode;
  const Epoch epoch = epoch_of(m);
  // A model whose time fields are all still zero equals the default epoch_ and writes nothing. A
  // second message carrying the same time also writes nothing.
  if (epoch == epoch_) return;
  epoch_ = epoch;
  const Sky sky = sky_of(m);
  // The first epoch always gets a SKY, even with every slot empty, because skyShown_ starts false.
  if (!skyShown_ || !(sky == sky_)) {
    append_sky(m, binaryMode, out);
    sky_ = sky;
    skyShown_ = true;
  }
  append_tpv(m, binaryMode, out);
}

void GpsdReport::finish(std::string& out) {
  // If no SKY was ever shown, finish writes nothing.
  if (!skyShown_ || sky_of(last_) == sky_) return;
  append_sky(last_, lastBinary_, out);
  sky_ = sky_of(last_);
}

void GpsdReport::append_tpv(const FixModel& m, bool binaryMode, std::string& out) const {
  const bool fix = has_fix(m);
  // 2 or 3 as the receiver says; a fix of unknown dimension counts as 2.
  const int mode = (m.fixMode == 2 || m.fixMode == 3) ? m.fixMode : (fix ? 2 : 1);
  out += tpvStart_;
  // continued is set because the prefix already wrote class and device, so the first key needs a
  // comma.
  JsonText json(true);
  json.key("mode").number(mode);
  // Without a year the "time" key is left out.
  if (m.year != 0) {
    char time[40];
    std::snprintf(time, sizeof time, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", unsigned{m.year}, unsigned{m.month},
                  unsigned{m.day}, unsigned{m.hour}, unsigned{m.minute}, unsigned{m.second},
                  unsigned{m.millisecond});
    json.key("time").string(time);
  }
  if (mode >= 2) {
    // Six decimals place the point exactly: 57163445 is written as 57.163445.
    json.key("lat").fixed(m.latitude, 6);
    json.key("lon").fixed(m.longitude, 6);
    if (mode == 3) json.key("alt").number(m.altitude);
    // The model keeps NMEA speed in hundredths of km/h, binary speed in
    // whole km/h; gpsd speaks m/s, to the millimetre.
    const int64_t millimetresPerSecond =
        binaryMode ? (int64_t{m.speed} * 10000 + 18) / 36 : (int64_t{m.speed} * 100 + 18) / 36;
    // The +18 above rounds to nearest by half of the divisor 36. NMEA speed 1000 (10 km/h) gives
    // (100000 + 18) / 36 = 2778, written as 2.778.
    json.key("track").number(m.course);
    json.key("speed").fixed(millimetresPerSecond, 3);
  }
  json.close('}');
  out += json.text();
  out += '\n';
}

void GpsdReport::append_sky(const FixModel& m, bool binaryMode, std::string& out) const {
  out += skyStart_;
  JsonText json(true);
  // Tenths from GSA (and GGA's HDOP); binary output carries only the HDOP.
  if (binaryMode) {
    // A binaryHdop of zero or less is taken as absent, as is each zero DOP below. The DOPs are
    // tenths, so an hdop of 12 is written as 1.2.
    if (m.binaryHdop > 0) json.key("hdop").general(static_cast<double>(m.binaryHdop), 3);
  } else {
    if (m.hdop != 0) json.key("hdop").fixed(m.hdop, 1);
    if (m.vdop != 0) json.key("vdop").fixed(m.vdop, 1);
    if (m.pdop != 0) json.key("pdop").fixed(m.pdop, 1);
  }
  json.key("satellites").open('[');
  for (const SatelliteInView& s : m.inView) {
    if (s.prn == 0) continue;
    // A satellite counts as used when its PRN appears anywhere in usedPrns; slot order does not
    // matter.
    const bool used = std::find(m.usedPrns.begin(), m.usedPrns.end(), s.prn) != m.usedPrns.end();
    json.element().open('{');
    json.key("PRN").number(s.prn);
    json.key("el").number(s.elevation);
    json.key("az").number(s.azimuth);
    json.key("ss").number(s.signal);
    json.key("used").boolean(used);
    json.close('}');
  }
  json.close(']');
  json.close('}');
  out += json.text();
  out += '\n';
}

}  // namespace merrow
