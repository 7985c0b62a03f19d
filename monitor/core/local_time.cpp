/*
 * Converts the receiver's UTC to local time with the C library's zone rules: localtime_r gives the
 * bias now and the local form of a full date, while a bare time of day is moved by a bias modulo
 * one day.
 */
#include <monitor/local_time.h>

#include <chrono>
#include <ctime>

namespace merrow {

int32_t current_bias_seconds() {
  const time_t now = time(nullptr);
  tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // tm_gmtoff is local minus UTC, so it is negated: a zone at UTC+2 gives -7200.
  return static_cast<int32_t>(-local.tm_gmtoff);
}

bool utc_to_local(const CivilTime& utc, CivilTime& local) {
  using namespace std::chrono;
  const year_month_day date{year{utc.year}, month{static_cast<unsigned>(utc.month)},
                            day{static_cast<unsigned>(utc.day)}};
  if (!date.ok() || utc.hour < 0 || utc.hour > 23 || utc.minute < 0 || utc.minute > 59 ||
      utc.second < 0 || utc.second > 60) {
    return false;
  }
  const sys_seconds moment = sys_days{date} + hours{utc.hour} + minutes{utc.minute} + seconds{utc.second};
  const time_t t = system_clock::to_time_t(moment);
  tm out{};
  if (!localtime_r(&t, &out)) return false;
  local = {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec};
  return true;
}

void shift_time_of_day(int& hour, int& minute, int& second, int32_t biasSeconds) {
  constexpr int64_t kDay = 86400;
  int64_t s = int64_t{hour} * 3600 + int64_t{minute} * 60 + second - biasSeconds;
  // % keeps the sign of s, so a negative rest is moved up a day: UTC 00:30 with bias 3600 gives
  // -1800, then 84600, which is 23:30.
  s %= kDay;
  if (s < 0) s += kDay;
  hour = static_cast<int>(s / 3600);
  minute = static_cast<int>(s / 60 % 60);
  second = static_cast<int>(s % 60);
}

}  // namespace merrow
