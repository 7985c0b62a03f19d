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

#include <page/page_controls.h>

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
  // that CheckRequest refuses is refused here too. *kind tells a refused
  // request (a warning: the user can correct it) from a file that failed
  // (an error).
  PrepareResult Prepare(const ConvertRequest& request, const char** message,
                        page::MessageKind* kind = nullptr);
  // Converts; the records handled (see ConvertRecords).
  int Run(int biasMinutes, const ConvertHooks& hooks);
  // Closes both files. False when the target could not be completed.
  bool Close();
  // The output failed (disk full, a write error): the count is not the file's.
  bool WriteFailed() const { return writeFailed_; }
  int Announced() const { return announced_; }

 private:
  ConvertRequest request_;
  DatalogReader reader_;
  OutputFile target_;
  std::unique_ptr<ITrackWriter> writer_;
  int announced_ = 0;
  bool writeFailed_ = false;
};

}  // namespace datalog
