// What the Processing page chooses and the reader's consumers share: the
// datalog file to work on, the data type that filters its records and the
// working time of the "Overtime data" filter. One copy for the whole program
// (the download sets the file name, the page and the jobs read it).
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

// The program-wide state of the datalog pages. Written on the user-interface
// thread only; a job copies what it needs before it starts.
struct DatalogShared {
  std::string lastFileName;  // the last datalog file (download, Processing page)
  ProcessingSettings processing;
};

DatalogShared& TheDatalogShared();

}  // namespace datalog
