/*
 * Turns fix model fields into the window's texts with printf-style formats; coordinates go through
 * split_dms, and binaryMode picks between the two units the model's speed and HDOP come in.
 */
#include <monitor/logic/display_format.h>

#include <monitor/logic/text_format.h>
#include <monitor/logic/texts.h>

namespace merrow {

Dms split_dms(int32_t microDegrees) {
  // 64 bits: the magnitude of INT32_MIN and the remainder times 3600 both
  // overflow 32.
  int64_t value = microDegrees;
  Dms dms;
  dms.negative = value < 0;
  // The sign is kept apart, so the parts below are split from the magnitude.
  if (dms.negative) value = -value;
  // Example: 48123456 gives 48 degrees and a remainder of 123456 millionths.
  dms.degrees = static_cast<int>(value / 1000000);
  const int64_t remainder = value % 1000000;
  // 123456 * 60 / 1000000 truncates to 7 minutes.
  dms.minutes = static_cast<int>(remainder * 60 / 1000000);
  // The remainder in millionths of a second less the whole minutes: 444441600 - 420000000 leaves
  // 24.4416 seconds.
  dms.seconds = static_cast<double>(remainder * 3600 - int64_t{dms.minutes} * 60000000) * 1e-6;
  return dms;
}

std::string format_longitude(int32_t microDegrees) {
  const Dms d = split_dms(microDegrees);
  return format_text("%03d deg %02d' %2.2f\"", d.degrees, d.minutes, d.seconds) + (d.negative ? " W" : " E");
}

std::string format_latitude(int32_t microDegrees) {
  const Dms d = split_dms(microDegrees);
  return format_text(" %02d  deg %02d' %2.2f\"", d.degrees, d.minutes, d.seconds) + (d.negative ? " S" : " N");
}

std::string format_speed(const FixModel& model, bool binaryMode) {
  // NMEA mode truncates: 12345 hundredths give 123.
  const int speed = binaryMode ? model.speed : model.speed / 100;
  return format_text("%d KM/Hr", speed);
}

std::string format_hdop(const FixModel& model, bool binaryMode) {
  // An NMEA HDOP of 12 tenths prints 1.2.
  const double hdop = binaryMode ? static_cast<double>(model.binaryHdop) : model.hdop * 0.1;
  return format_text("%3.1f", hdop);
}

std::string format_pdop(const FixModel& model) { return format_text("%3.1f", model.pdop * 0.1); }

std::string format_altitude(const FixModel& model) { return format_text("%d M", static_cast<int>(model.altitude)); }

std::string format_course(const FixModel& model) { return format_text("%d Degree", static_cast<int>(model.course)); }

std::string format_date(const FixModel& model) {
  return format_text("%04d/%02d/%02d", static_cast<int>(model.year), static_cast<int>(model.month),
                     static_cast<int>(model.day));
}

std::string format_time(const FixModel& model) {
  return format_text("%02d:%02d:%02d", static_cast<int>(model.hour), static_cast<int>(model.minute),
                     static_cast<int>(model.second));
}

std::string format_time_of_week(const FixModel& model) { return format_text("%u", model.timeOfWeek); }

std::string format_week(const FixModel& model) { return format_text("%u", model.week); }

std::string fix_state_text(const FixModel& model) {
  // The 2D and 3D modes win over the quality and validity flags.
  if (model.fixMode == 2) return "2D";
  if (model.fixMode == 3) return "3D";
  if (model.fixQuality != 0 || model.fixValid) return kTextFix;
  return kTextNoFix;
}

std::string format_ttff(long seconds) {
  // A negative count shows as 0:00:00.
  if (seconds < 0) seconds = 0;
  const long hours = seconds / 3600;
  const long rest = seconds % 3600;
  // Hours are not padded or capped: 3725 s gives 1:02:05.
  return format_text("%ld:%02ld:%02ld", hours, rest / 60, rest % 60);
}

}  // namespace merrow
