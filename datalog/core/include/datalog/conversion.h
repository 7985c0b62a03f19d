// One conversion of a datalog text file into a track file of one of the
// formats of track_formats.h: the checks of the request, the opening of the
// files, the run of the records, and the closing. The Convert To NMEA
// dialog runs it on its job thread; the `convert` command runs it directly.
#pragma once

#include <datalog/conversion_loop.h>
#include <datalog/datalog_reader.h>
#include <datalog/output_file.h>
#include <datalog/processing_settings.h>
#include <datalog/track_formats.h>
#include <datalog/track_output.h>

#include <functional>
#include <memory>
#include <string>

namespace datalog {

struct ConvertRequest {
  std::string source;
  std::string target;
  const TrackFormat* format = &NmeaFormat();
  unsigned sentences = 0;  // SentenceFlag bits; NMEA only
  ProcessingSettings filter;
  SplitRule split;
  int weekRollovers = 0;  // 0..kMaxWeekRollovers
};

// The longest gap a split takes: a day.
inline constexpr int kMaxGapMinutes = 24 * 60;

// The request's own mistakes, before any file is touched: the text to show,
// or nullptr when the request can go ahead.
const char* CheckRequest(const ConvertRequest& request);

// The target a source suggests: the source without its extension, then the
// format's (trip.txt gives trip.nmea).
std::string DefaultTargetName(const std::string& source, const TrackFormat& format);

class Conversion {
 public:
  enum PrepareResult {
    kFailed = -1,  // *message says why
    kNothing = 0,  // the header announces no records: nothing to do, no message
    kReady = 1,    // both files open, the header read
  };

  // Opens the source, reads its header and creates the target. A request
  // that CheckRequest refuses is refused here too.
  PrepareResult Prepare(const ConvertRequest& request, const char** message);
  // Converts; the records handled (see ConvertRecords).
  int Run(int biasMinutes, const ConvertHooks& hooks);
  // Closes both files. False when the target could not be completed.
  bool Close();
  // The output failed (disk full, a write error): the count is not the file's.
  bool WriteFailed() const { return writeFailed_; }
  // Why, when a file of a split could not be created; else nullptr.
  const char* WriteFailure() const { return output_.Failure(); }
  int Announced() const { return announced_; }
  // The files written, with their records (one without a split).
  const std::vector<TrackOutput::File>& Files() const { return output_.Files(); }
  // A date before 2010 was written: the receiver may count weeks from 1999.
  bool EarlyDates() const { return output_.EarlyDates(); }
  // What the last Run did.
  const ConvertCounts& Counts() const { return counts_; }
  // The source's count line did not match the records it holds (read to
  // its end): the text that says so, else empty.
  const std::string& CountLineMessage() const { return countLine_; }
  // Asked while the source is read, the header included: true gives up as
  // at the end of the file (Ctrl-C on a source that never ends).
  void SetStopCheck(std::function<bool()> stop) { stopCheck_ = std::move(stop); }

 private:
  ConvertRequest request_;
  DatalogReader reader_;
  TrackOutput output_;
  bool prepared_ = false;  // Prepare opened the output; Close not yet called
  int announced_ = 0;
  bool writeFailed_ = false;
  ConvertCounts counts_;
  std::string countLine_;
  std::function<bool()> stopCheck_;
};

}  // namespace datalog
