// What the Processing page chooses and the reader's consumers share: the
// data type that filters the records and the working time of the "Overtime
// data" filter. One copy for the whole program. The datalog file they work
// on is the last datalog file name (last_file.h).
#pragma once

#include <string>

namespace datalog {

enum DataType {
  kDataAll = 0,       // "All data"
  kDataTime = 1,      // "Time"
  kDataDistance = 2,  // "Distance"
  kDataSpeeding = 3,  // "Speeding data"
  kDataOvertime = 4,  // "Overtime data"
};
inline constexpr int kDataTypeCount = 5;

struct ProcessingSettings {
  int dataType = kDataAll;
  // List indexes, equal to the values: hours 0..23, minutes 0..59.
  int beginHour = 0;
  int beginMinute = 0;
  int endHour = 0;
  int endMinute = 0;
};

// The program-wide processing settings. Written on the user-interface
// thread only; a job copies what it needs before it starts.
struct DatalogShared {
  ProcessingSettings processing;
};

DatalogShared& TheDatalogShared();

}  // namespace datalog
