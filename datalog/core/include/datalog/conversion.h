// One conversion of a datalog text file into an NMEA, GPX or KML file: the
// checks of the request, the opening of both files, the run of the records,
// and the closing. The Convert To NMEA dialog runs it on its job thread; the
// `convert` command runs it directly.
#pragma once

#include <datalog/conversion_loop.h>
#include <datalog/datalog_reader.h>
#include <datalog/output_file.h>
#include <datalog/processing_settings.h>
#include <datalog/track_writer.h>

#include <functional>
#include <memory>
#include <string>

namespace datalog {

struct ConvertRequest {
  std::string source;
  std::string target;
  OutputFormat format = OutputFormat::kNmea;
  unsigned sentences = 0;  // SentenceFlag bits; NMEA only
  ProcessingSettings filter;
};

// The request's own mistakes, before any file is touched: the text to show,
// or nullptr when the request can go ahead.
const char* CheckRequest(const ConvertRequest& request);

// The target a source suggests: the source without its extension, then the
// format's (trip.txt gives trip.nmea).
std::string DefaultTargetName(const std::string& source, OutputFormat format);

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
  int Announced() const { return announced_; }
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
  OutputFile target_;
  std::unique_ptr<ITrackWriter> writer_;
  int announced_ = 0;
  bool writeFailed_ = false;
  ConvertCounts counts_;
  std::string countLine_;
  std::function<bool()> stopCheck_;
};

}  // namespace datalog
