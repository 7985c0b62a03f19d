// The TTFF test's runs as CSV beside its log (gpsApiTest.txt gives
// gpsApiTest.csv), for a spreadsheet: one row per run with its start time,
// the reset type, the time to first fix in seconds and the position at the
// end of the run. A failed run has no TTFF; a run that ends without a fix
// has no position. Rows end in CR LF, as the log's do.
#pragma once

#include <filesystem>
#include <string>

#include <monitor/fix_model.h>
#include <monitor/logic/reset_command.h>
#include <monitor/logic/ttff_log.h>

namespace merrow {

// The log's name with ".csv" in place of its extension; a log that is
// itself a .csv file gets "-runs.csv" instead, so that neither overwrites
// the other.
std::filesystem::path runs_csv_path(const std::filesystem::path& logPath);

std::string runs_csv_header();  // "start_time,reset_type,ttff_s,latitude,longitude"
// "2024-05-01 12:00:00,Cold,31,48.117300,-11.516666"; ttff -1 for a failed
// run. The position is in decimal degrees, south and west negative.
std::string runs_csv_row(const LocalTime& start, ResetType type, int ttff, const FixModel& end);

}  // namespace merrow
