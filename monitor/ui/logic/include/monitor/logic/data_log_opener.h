// Turns the "Data Log" choice into a running data log: Log.nmea, or COM1
// at the monitor's line rate.
#pragma once

#include <memory>
#include <string>

#include <monitor/data_log.h>
#include <monitor/logic/data_log_settings.h>

namespace merrow {

enum class DataLogOutcome {
  Off,              // "None"
  Started,
  SamePort,         // COM1 is the port the monitor reads
  PortUnavailable,  // COM1 is not mapped, missing or in use
  FileUnavailable,  // the file cannot be opened for writing
};

struct DataLogOpening {
  DataLogOutcome outcome = DataLogOutcome::Off;
  std::unique_ptr<DataLog> log;  // set when Started
};

// cutFile empties the file first (the user's Overwrite); otherwise the file
// is appended to. monitorPort and baud are those of the monitor's own port.
DataLogOpening open_data_log(DataLogPath path, const std::string& filePath, bool cutFile, int monitorPort, int baud);

}  // namespace merrow
