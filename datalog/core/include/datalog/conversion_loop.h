// The conversion loop shared by the Convert To NMEA dialog's job and the
// `convert` command: records from the reader, through the filter, into a
// track writer.
#pragma once

#include <datalog/datalog_reader.h>
#include <datalog/processing_settings.h>
#include <datalog/track_writer.h>

#include <functional>

namespace datalog {

struct ConvertHooks {
  // Before each record (the keep-alive of a connected receiver).
  std::function<void()> beforeRecord;
  // The percentage of the announced count, each time it changes.
  std::function<void(int percent)> progress;
  // After each record: false ends the conversion (Stop).
  std::function<bool()> keepGoing;
};

// Reads every whole record after the header (also past `announced`, when
// the count line says fewer than the file holds), writes those that pass the
// filter and completes the document. The result is the number of records
// handled: a record whose pass ended by a stop, or that could not be
// written, is not counted. `writeFailed`, when given, tells whether the
// output failed.
int ConvertRecords(DatalogReader& reader, int announced, ITrackWriter& writer,
                   const ProcessingSettings& filter, int biasMinutes, const ConvertHooks& hooks,
                   bool* writeFailed = nullptr);

}  // namespace datalog
