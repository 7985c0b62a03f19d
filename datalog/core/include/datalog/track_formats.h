// The one table of output formats. The Convert To NMEA dialog's format list,
// the `convert` command's --format and the choice by a target's extension
// all read it: a new format is its writer's file and one row here.
#pragma once

#include <datalog/track_writer.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace datalog {

using TrackWriterFactory = std::unique_ptr<ITrackWriter> (*)(OutputFile& file, const WriterOptions& options);

struct TrackFormat {
  const char* name;            // --format's word: "gpx"
  const char* extension;       // a target's usual extension: ".gpx"
  const char* otherExtension;  // another extension that also means it, or nullptr
  const char* description;     // the dialog's list and the command's last line: "GPX"
  TrackWriterFactory factory;
  bool segments;               // holds a gap as a new segment in the same file
  bool sentences;              // writes the chosen NMEA sentences
};

// Every format, NMEA first (the default and the dialog's first entry).
std::span<const TrackFormat> TrackFormats();
const TrackFormat& NmeaFormat();
// By --format's word (exact, lower case); nullptr when unknown.
const TrackFormat* FindTrackFormat(std::string_view name);
// By a file name's extension (any case); NMEA for any other.
const TrackFormat& TrackFormatForFile(const std::string& path);
// The position of a format in the table (the dialog's list index).
int TrackFormatIndex(const TrackFormat& format);
// "nmea, gpx, kml, csv or geojson": the words --format takes.
std::string TrackFormatNames();

}  // namespace datalog
