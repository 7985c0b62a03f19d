// The stationary-run smoothing of the writing phase. A receiver that stands
// still in its position while its speed says it moves logs one position
// several times; those records are spread evenly along the line to the next
// distinct position, when the next position came exactly one second later.
#pragma once

#include <datalog/datalog_record.h>

#include <functional>
#include <vector>

namespace datalog {

inline constexpr float kStationarySpeedKmh = 2.5f;

// Writes records 1..N (records[0] is record 1) in order through `write`
// (number, record; false when it could not be written), smoothing stationary
// runs on the way; the records of a smoothed run are changed in place.
// `beforeStep` runs before each record or run (the keep-alive). Returns the
// number of records written; writing stops at the first failed write, so the
// count is also the length of the unbroken prefix in the file.
size_t WriteSmoothed(std::vector<DatalogRecord>& records,
                     const std::function<bool(size_t number, const DatalogRecord&)>& write,
                     const std::function<void()>& beforeStep = {});

}  // namespace datalog
