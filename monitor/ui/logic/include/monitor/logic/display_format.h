// The texts of the monitor window, from one snapshot of the fix model.
#pragma once

#include <cstdint>
#include <string>

#include <monitor/fix_model.h>

namespace merrow {

// A coordinate in micro-degrees as degrees, minutes and seconds.
struct Dms {
  bool negative = false;  // south or west
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
};
Dms split_dms(int32_t microDegrees);

// "011 deg 31' 0.12" E"
std::string format_longitude(int32_t microDegrees);
// " 48  deg 07' 2.28" N"
std::string format_latitude(int32_t microDegrees);

// "%d KM/Hr": hundredths of km/h in NMEA mode, whole km/h in binary mode.
std::string format_speed(const FixModel& model, bool binaryMode);
// "%3.1f": tenths in NMEA mode, the binary float in binary mode.
std::string format_hdop(const FixModel& model, bool binaryMode);
std::string format_pdop(const FixModel& model);
std::string format_altitude(const FixModel& model);  // "%d M"
std::string format_course(const FixModel& model);    // "%d Degree"
std::string format_date(const FixModel& model);      // "%04d/%02d/%02d"
std::string format_time(const FixModel& model);      // "%02d:%02d:%02d"
std::string format_time_of_week(const FixModel& model);
std::string format_week(const FixModel& model);

// "2D", "3D", "Fix" or "No Fix".
std::string fix_state_text(const FixModel& model);

// The TTFF counter: hours, then minutes and seconds, "0:01:05".
std::string format_ttff(long seconds);

}  // namespace merrow
