// UTC from the receiver to the local time of the environment's time zone.
#pragma once

#include <cstdint>

namespace merrow {

struct CivilTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// UTC minus local time, in seconds, as the time zone gives it now.
int32_t current_bias_seconds();

// Converts a full UTC date and time to local time, rolling the date when the
// zone moves it across midnight. False when the date or time is not a real
// one (the caller then keeps what it has).
bool utc_to_local(const CivilTime& utc, CivilTime& local);

// Moves a UTC time of day by a bias when no date is known; the result stays
// in 0..23 h.
void shift_time_of_day(int& hour, int& minute, int& second, int32_t biasSeconds);

}  // namespace merrow
