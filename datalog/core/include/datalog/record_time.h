// The UTC instant of a record and the date arithmetic the writers, the
// splitting of a track and the picture share: a proleptic Gregorian calendar
// counted in days since 1970-01-01, with no time zone and no leap seconds
// (the receiver logs UTC from its own clock).
#pragma once

#include <datalog/datalog_record.h>

namespace datalog {

// Days in the receiver's week-number cycle: 1024 weeks. A receiver that
// counts weeks in ten bits logs dates one cycle early after a rollover.
inline constexpr long kWeekRolloverDays = 1024L * 7;

// The record's date is a real calendar date (the year is always 2000 + n).
bool HasValidDate(const DatalogRecord& record);
// Date and time of day are valid: milliseconds since 1970-01-01T00:00:00Z,
// whole, so that two records compare exactly.
bool RecordUtcMillis(const DatalogRecord& record, long long* millis);
// Days since 1970-01-01 of a valid date.
long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long days, int* year, int* month, int* day);
// Moves the record's date by `days`; its time of day stays. False (and the
// record unchanged) when the date is invalid or the result does not fit the
// record's year field (2000..2255).
bool ShiftRecordDate(DatalogRecord* record, long days);

}  // namespace datalog
