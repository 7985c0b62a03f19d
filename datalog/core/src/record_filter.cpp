#include <datalog/record_filter.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace datalog {
namespace {

// "%.2d%.2d": hour and minute as four digits (more, or a minus sign, when
// they leave their usual range), compared as byte strings below.
struct ClockText {
  char text[32];
  ClockText(int hour, int minute) { std::snprintf(text, sizeof text, "%.2d%.2d", hour, minute); }
};

// Logged outside the working time: after its end or before its begin, the
// local time of the record taken without carry between minute and hour.
int OutsideWorkingTime(const DatalogRecord& r, const ProcessingSettings& s, int bias) {
  const int biasHours = bias / 60;  // truncated toward zero
  const ClockText local(r.hour - biasHours, r.minute - (bias - 60 * biasHours));
  const ClockText end(s.endHour, s.endMinute);
  const ClockText begin(s.beginHour, s.beginMinute);
  if (std::strcmp(local.text, end.text) > 0) return 1;
  if (std::strcmp(local.text, begin.text) < 0) return 1;
  return 0;
}

}  // namespace

bool IsKnownDataType(int dataType) { return dataType >= kDataAll && dataType <= kDataOvertime; }

int PassesFilter(const DatalogRecord& record, const ProcessingSettings& settings, int biasMinutes) {
  switch (settings.dataType) {
    case kDataAll:
      return 1;
    case kDataTime:
      return (record.eventType & kEventTime) ? 1 : 0;
    case kDataDistance:
      return (record.eventType & kEventDistance) ? 1 : 0;
    case kDataSpeeding:
      return (record.eventType & kEventSpeeding) ? 1 : 0;
    case kDataOvertime:
      return OutsideWorkingTime(record, settings, biasMinutes);
    default:
      return 0;
  }
}

int StandardBiasMinutes() {
  tzset();
  // `timezone`: seconds west of UTC of the zone's standard time.
  return static_cast<int>(timezone / 60);
}

bool WorkingTimeInOrder(const ProcessingSettings& s) {
  return s.endHour > s.beginHour || (s.endHour == s.beginHour && s.endMinute >= s.beginMinute);
}

}  // namespace datalog
