// Which records of a datalog the Processing page's data type keeps.
#pragma once

#include <datalog/datalog_record.h>
#include <datalog/processing_settings.h>

namespace datalog {

// 1 to keep the record, 0 to drop it. biasMinutes: the PC's standard
// time-zone bias (UTC = local + bias), used by "Overtime data" only. An
// unknown data type drops every record; callers check it once with
// IsKnownDataType and show "Filter type is incorrect" before they start.
int PassesFilter(const DatalogRecord& record, const ProcessingSettings& settings, int biasMinutes);
bool IsKnownDataType(int dataType);

// The system zone's standard bias in minutes (daylight saving not applied):
// -480 for UTC+8, 300 for UTC-5.
int StandardBiasMinutes();

// The end time of the working time is not before its begin.
bool WorkingTimeInOrder(const ProcessingSettings& settings);

}  // namespace datalog
