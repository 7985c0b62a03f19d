/*
 * Date arithmetic for records whose year is kept as an offset from 2000. It checks dates, converts
 * a record to milliseconds since 1970 UTC, and shifts a record by whole days. DaysFromCivil and
 * CivilFromDays are inverse Gregorian conversions that count years from March, so a leap day falls
 * at the end of its year.
 */
#include <datalog/record_time.h>

#include <cmath>

namespace datalog {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12, which HasValidDate checks before calling.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool HasValidDate(const DatalogRecord& r) {
  const int year = 2000 + r.year;
  return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= DaysInMonth(year, r.month);
}

// Days since 1970-01-01 by eras of 400 years (146 097 days), so that the
// arithmetic needs no table and no loop.
long DaysFromCivil(int year, int month, int day) {
  // January and February count in the previous year. 2000-03-01 gives y 2000, era 5, yearOfEra 0
  // and dayOfYear 0, so 5 * 146097 - 719468 = 11017.
  const long y = year - (month <= 2 ? 1 : 0);
  // The -399 turns truncation into floor division for negative years.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int* year, int* month, int* day) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long mp = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

bool RecordUtcMillis(const DatalogRecord& r, long long* millis) {
  if (!HasValidDate(r) || r.hour > 23 || r.minute > 59 || !std::isfinite(r.second) || r.second < 0.0f ||
      r.second >= 60.0f)
    return false;
  const long long days = DaysFromCivil(2000 + r.year, r.month, r.day);
  *millis = ((days * 24 + r.hour) * 60 + r.minute) * 60000LL + std::llround(static_cast<double>(r.second) * 1000.0);
  return true;
}

bool ShiftRecordDate(DatalogRecord* r, long days) {
  if (!HasValidDate(*r)) return false;
  int year = 0, month = 0, day = 0;
  CivilFromDays(DaysFromCivil(2000 + r->year, r->month, r->day) + days, &year, &month, &day);
  // Dates outside 2000 to 2255 don't fit the uint8_t offset; the record then stays unchanged.
  if (year < 2000 || year > 2255) return false;
  r->year = static_cast<uint8_t>(year - 2000);
  r->month = static_cast<uint8_t>(month);
  r->day = static_cast<uint8_t>(day);
  return true;
}

}  // namespace datalog
