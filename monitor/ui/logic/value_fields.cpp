#include <monitor/logic/value_fields.h>

#include <monitor/logic/display_format.h>

namespace merrow {
namespace {

bool has_date(const FixModel& m) { return m.year != 0; }

// A receiver without a date (GGA alone) still sends the time of day; an
// all-zero time without a date is what an empty model holds.
bool has_time(const FixModel& m) { return has_date(m) || m.hour != 0 || m.minute != 0 || m.second != 0; }

bool has_week(const FixModel& m) { return m.week != 0 || m.timeOfWeek != 0; }

// No receiver computes a dilution of precision of 0: a 0 is a value it did
// not send (an empty GSA or GGA field).
bool has_hdop(const FixModel& m, bool binaryMode) { return binaryMode ? m.binaryHdop > 0.0f : m.hdop != 0; }
// SiRF binary output carries HDOP alone; a PDOP would be left over from NMEA.
bool has_pdop(const FixModel& m, bool binaryMode) { return !binaryMode && m.pdop != 0; }

}  // namespace

std::string value_text(ValueField field, const FixModel& m, bool binaryMode) {
  // What the receiver computes only with a fix is stale or zero without one.
  const bool fix = has_fix(m);
  switch (field) {
    case ValueField::Date: return has_date(m) ? format_date(m) : std::string();
    case ValueField::Time: return has_time(m) ? format_time(m) : std::string();
    case ValueField::TimeOfWeek: return has_week(m) ? format_time_of_week(m) : std::string();
    case ValueField::Week: return has_week(m) ? format_week(m) : std::string();
    case ValueField::Longitude: return fix ? format_longitude(m.longitude) : std::string();
    case ValueField::Latitude: return fix ? format_latitude(m.latitude) : std::string();
    case ValueField::Altitude: return fix ? format_altitude(m) : std::string();
    case ValueField::Speed: return fix ? format_speed(m, binaryMode) : std::string();
    case ValueField::Course: return fix ? format_course(m) : std::string();
    case ValueField::Hdop: return fix && has_hdop(m, binaryMode) ? format_hdop(m, binaryMode) : std::string();
    case ValueField::Pdop: return fix && has_pdop(m, binaryMode) ? format_pdop(m) : std::string();
    case ValueField::FixState: return fix_state_text(m);
  }
  return {};
}

bool shown_in_mode(ValueField field, bool binaryMode) {
  switch (field) {
    case ValueField::Date:
    case ValueField::Time: return !binaryMode;
    case ValueField::TimeOfWeek:
    case ValueField::Week: return binaryMode;
    default: return true;
  }
}

}  // namespace merrow
