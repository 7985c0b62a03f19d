// The writer of one output format. The conversion hands each kept record to
// a writer; the writer formats it into the output file. The formats
// themselves are listed in track_formats.h.
#pragma once

#include <datalog/datalog_record.h>
#include <datalog/output_file.h>

#include <memory>
#include <string>

namespace datalog {

class ITrackWriter {
 public:
  virtual ~ITrackWriter() = default;
  // Before the first record; false when nothing could be written.
  virtual bool Begin() = 0;
  // False when the record could not be written.
  virtual bool Write(const DatalogRecord& record) = 0;
  // The next record starts a new part of the track (after a gap): a new
  // segment, line or feature. Only called on formats whose table row says
  // they hold segments; the others get a new file instead.
  virtual bool NewSegment() { return true; }
  // Completes the document (also after a stop) and flushes; false on failure.
  virtual bool Finish() = 0;
};

// What a writer may need besides the file.
struct WriterOptions {
  unsigned sentences = 0;  // NMEA: SentenceFlag bits after GSA
  std::string name;        // the track's name: the source file's base name
};

// The record's UTC time as ISO 8601 ("2004-05-06T08:30:05.250Z"), or false
// when its date or time fields do not make a valid instant.
bool IsoTime(const DatalogRecord& record, std::string* out);

}  // namespace datalog
