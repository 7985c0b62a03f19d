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

// What a conversion did.
struct ConvertCounts {
  int records = 0;  // record blocks met: read, or skipped as unreadable
  int written = 0;  // records that went into the target
  int skipped = 0;  // blocks that could not be read
  bool stopped = false;
};

// Reads every record after the header (also past `announced`, when the
// count line says fewer than the file holds; unreadable blocks are skipped
// and counted), writes those that pass the filter and have a usable
// position, and completes the document. The result is the number of record
// blocks met, the record in hand at a stop included (its output is in the
// target); a record that could not be written is not counted.
// `writeFailed`, when given, tells whether the output failed; `counts` gets
// the whole account. A stop (keepGoing false) is also heard while the
// reader waits for input or passes over what it cannot read.
int ConvertRecords(DatalogReader& reader, int announced, ITrackWriter& writer,
                   const ProcessingSettings& filter, int biasMinutes, const ConvertHooks& hooks,
                   bool* writeFailed = nullptr, ConvertCounts* counts = nullptr);

}  // namespace datalog
