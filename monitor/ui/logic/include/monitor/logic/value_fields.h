// The values the monitor window shows, one entry per field, and the text of
// each from one snapshot of the fix model. A field the model holds no real
// value for is blank: no "0000/00/00" before a date came, no position,
// speed or DOP beside "No Fix", no PDOP from SiRF binary output, which
// carries none.
#pragma once

#include <string>

#include <monitor/fix_model.h>

namespace merrow {

enum class ValueField {
  Date,
  Time,
  TimeOfWeek,
  Week,
  Longitude,
  Latitude,
  Altitude,
  Speed,
  Course,
  Hdop,
  Pdop,
  FixState,
};

// The field's text, or "" when the snapshot holds nothing true to show.
std::string value_text(ValueField field, const FixModel& model, bool binaryMode);

// Binary output carries time of week and week where NMEA carries date and
// time; the window shows the one pair or the other.
bool shown_in_mode(ValueField field, bool binaryMode);

}  // namespace merrow
