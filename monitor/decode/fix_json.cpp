/*
 * Writes the whole fix model as one JSON object into a JsonText buffer, then appends it to out in
 * one step. Every field keeps the model's own integer units, with no scaling. Only binaryHdop, a
 * float, goes through general.
 */
#include <monitor/fix_json.h>

#include <monitor/json_text.h>

namespace merrow {

void append_fix_json(std::string& out, const FixModel& m, bool binaryMode) {
  // At most some 1.6 kB: every field is a bounded number.
  JsonText json;
  json.open('{');
  // raw writes the quotes as given; both mode strings are fixed and need no escaping.
  json.key("mode").raw(binaryMode ? "\"SiRF\"" : "\"NMEA\"");
  // A bool converts to int64_t here, so fixValid is written as 0 or 1, not true or false.
  json.key("fixValid").number(m.fixValid);
  json.key("day").number(m.day);
  json.key("month").number(m.month);
  json.key("year").number(m.year);
  json.key("hour").number(m.hour);
  json.key("minute").number(m.minute);
  json.key("second").number(m.second);
  json.key("latitude").number(m.latitude);
  json.key("longitude").number(m.longitude);
  json.key("speed").number(m.speed);
  json.key("course").number(m.course);
  json.key("fixQuality").number(m.fixQuality);
  json.key("satellitesUsed").number(m.satellitesUsed);
  json.key("altitude").number(m.altitude);
  json.key("fixMode").number(m.fixMode);
  // open resets the comma state, so the first element has no comma before it, and close lets the
  // next key take one again.
  json.key("usedPrns").open('[');
  for (const uint8_t prn : m.usedPrns)
    if (prn != 0) json.element().number(prn);
  json.close(']');
  json.key("pdop").number(m.pdop);
  json.key("hdop").number(m.hdop);
  json.key("vdop").number(m.vdop);
  // general gives at most six significant digits, in the shortest form.
  json.key("binaryHdop").general(static_cast<double>(m.binaryHdop));
  json.key("timeOfWeek").number(m.timeOfWeek);
  json.key("week").number(m.week);
  json.key("inView").open('[');
  for (const SatelliteInView& s : m.inView) {
    if (s.prn == 0) continue;
    json.element().open('{');
    json.key("prn").number(s.prn);
    json.key("elevation").number(s.elevation);
    json.key("azimuth").number(s.azimuth);
    json.key("signal").number(s.signal);
    json.close('}');
  }
  json.close(']');
  json.close('}');
  out += json.text();
}

}  // namespace merrow
