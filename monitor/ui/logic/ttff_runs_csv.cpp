/*
 * Builds the per-run CSV that goes beside the text log. runs_csv_path derives its path from the
 * log path. Each row after the header holds a run's start time, reset type, TTFF in seconds and
 * end position in decimal degrees.
 */
#include <monitor/logic/ttff_runs_csv.h>

#include <cstdlib>

#include <monitor/logic/display_format.h>
#include <monitor/logic/text_format.h>

namespace merrow {
namespace {

// Micro-degrees as decimal degrees with all six decimals, in integers so
// that no rounding moves a position.
std::string degrees(int32_t microDegrees) {
  const int64_t value = microDegrees;
  // The sign is handled apart from the digits, so values between -1 and 0 degrees keep their
  // minus: -500000 gives -0.500000. Widening to int64 first lets the most negative int32 be
  // negated.
  const int64_t magnitude = value < 0 ? -value : value;
  return format_text("%s%lld.%06lld", value < 0 ? "-" : "", static_cast<long long>(magnitude / 1000000),
                     static_cast<long long>(magnitude % 1000000));
}

}  // namespace

std::filesystem::path runs_csv_path(const std::filesystem::path& logPath) {
  std::filesystem::path csv = logPath;
  // A log already named .csv would collide with its own runs file, so log.csv gives log-runs.csv,
  // while log.txt gives log.csv.
  if (csv.extension() == ".csv") return csv.replace_filename(csv.stem().string() + "-runs.csv");
  return csv.replace_extension(".csv");
}

std::string runs_csv_header() { return "start_time,reset_type,ttff_s,latitude,longitude\r\n"; }

std::string runs_csv_row(const LocalTime& t, ResetType type, int ttff, const FixModel& end) {
  std::string row = format_text("%04d-%02d-%02d %02d:%02d:%02d,%s,", t.year, t.month, t.day, t.hour, t.minute,
                                t.second, reset_type_name(type));
  // A failed run (negative ttff) leaves the field empty. Without a fix both coordinate fields are
  // empty, so every row keeps five columns.
  if (ttff >= 0) row += format_text("%d", ttff);
  row += ',';
  if (has_fix(end)) row += degrees(end.latitude) + ',' + degrees(end.longitude);
  else row += ',';
  return row + "\r\n";
}

}  // namespace merrow
