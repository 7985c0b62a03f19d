// Turns the "Data Log" choice into a running capture log: Log.nmea, or COM1
// at the monitor's line rate.
#pragma once

#include <memory>
#include <string>

#include <monitor/capture_log.h>
#include <monitor/logic/capture_settings.h>

namespace merrow {

enum class CaptureOutcome {
  Off,              // "None"
  Started,
  SamePort,         // COM1 is the port the monitor reads
  PortUnavailable,  // COM1 is not mapped, missing or in use
  FileUnavailable,  // the file cannot be opened for writing
};

struct CaptureOpening {
  CaptureOutcome outcome = CaptureOutcome::Off;
  std::unique_ptr<CaptureLog> log;  // set when Started
};

// True when COM1 is, by number or by device, the port the monitor reads
// (-1 when none): forwarding there would write the receiver's output back
// into its own port.
bool forward_port_is_monitor_port(int monitorPort);

// cutFile empties the file first (the user's Overwrite); otherwise the file
// is appended to. monitorPort and baud are those of the monitor's own port.
CaptureOpening open_capture(CaptureTarget target, const std::string& filePath, bool cutFile, int monitorPort, int baud);

}  // namespace merrow
