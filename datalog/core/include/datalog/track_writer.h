// The output formats of a conversion: NMEA sentences, a GPX 1.1 track or a
// KML 2.2 document. The conversion hands each kept record to a writer; the
// writer formats it into the output file.
#pragma once

#include <datalog/datalog_record.h>
#include <datalog/output_file.h>

#include <memory>
#include <string>

namespace datalog {

enum class OutputFormat { kNmea = 0, kGpx = 1, kKml = 2 };

// ".nmea", ".gpx", ".kml"
const char* FormatExtension(OutputFormat format);
// From a file name's extension (any case); NMEA for anything else.
OutputFormat FormatFromFileName(const std::string& path);

class ITrackWriter {
 public:
  virtual ~ITrackWriter() = default;
  // Before the first record; false when nothing could be written.
  virtual bool Begin() = 0;
  // False when the record could not be written.
  virtual bool Write(const DatalogRecord& record) = 0;
  // Completes the document (also after a stop) and flushes; false on failure.
  virtual bool Finish() = 0;
};

// NMEA: GSA, then the chosen sentences (SentenceFlag), each ending in CR LF.
std::unique_ptr<ITrackWriter> MakeNmeaWriter(OutputFile& file, unsigned sentences);
// GPX and KML: `name` names the track (the source file's base name).
std::unique_ptr<ITrackWriter> MakeGpxWriter(OutputFile& file, const std::string& name);
std::unique_ptr<ITrackWriter> MakeKmlWriter(OutputFile& file, const std::string& name);
std::unique_ptr<ITrackWriter> MakeTrackWriter(OutputFormat format, OutputFile& file, unsigned sentences,
                                              const std::string& name);

// The record's UTC time as ISO 8601 ("2004-05-06T08:30:05.250Z"), or false
// when its date or time fields do not make a valid instant.
bool IsoTime(const DatalogRecord& record, std::string* out);

}  // namespace datalog
