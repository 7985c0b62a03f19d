/*
 * Keeps a fixed table of five track output formats, each with a name, extensions, a description, a
 * writer factory and two flags, and answers lookups on it. A format is found by exact name or by a
 * file's extension, matched ignoring ASCII case. An unknown or absent extension falls back to the
 * first entry, NMEA.
 */
#include <datalog/track_formats.h>

#include <array>

namespace datalog {

// Each writer's file defines its factory.
std::unique_ptr<ITrackWriter> MakeNmeaWriter(OutputFile& file, const WriterOptions& options);
std::unique_ptr<ITrackWriter> MakeGpxWriter(OutputFile& file, const WriterOptions& options);
std::unique_ptr<ITrackWriter> MakeKmlWriter(OutputFile& file, const WriterOptions& options);
std::unique_ptr<ITrackWriter> MakeCsvWriter(OutputFile& file, const WriterOptions& options);
std::unique_ptr<ITrackWriter> MakeGeoJsonWriter(OutputFile& file, const WriterOptions& options);

namespace {

// name, extension, other extension, description, factory, segments, sentences
constexpr std::array<TrackFormat, 5> kFormats = {{
    {"nmea", ".nmea", nullptr, "NMEA", MakeNmeaWriter, false, true},
    {"gpx", ".gpx", nullptr, "GPX", MakeGpxWriter, true, false},
    {"kml", ".kml", nullptr, "KML", MakeKmlWriter, true, false},
    {"csv", ".csv", nullptr, "CSV", MakeCsvWriter, false, false},
    {"geojson", ".geojson", ".json", "GeoJSON", MakeGeoJsonWriter, true, false},
}};

// Lowers only a's ASCII capitals, so b must be lower case to match; a null b, as an absent other
// extension, never matches.
bool SameIgnoringCase(std::string_view a, const char* b) {
  if (!b) return false;
  const std::string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != bv[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const TrackFormat> TrackFormats() { return kFormats; }

const TrackFormat& NmeaFormat() { return kFormats[0]; }

const TrackFormat* FindTrackFormat(std::string_view name) {
  for (const TrackFormat& format : kFormats)
    if (name == format.name) return &format;
  return nullptr;
}

const TrackFormat& TrackFormatForFile(const std::string& path) {
  // Only a dot inside the file's own name starts its extension: not one of
  // a folder, nor the leading dot of a hidden file.
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot before the last slash, as in "dir.x/file", or at the name's start, as in ".gpx", is no
  // extension.
  if (dot == std::string::npos || dot <= nameStart) return NmeaFormat();
  const std::string_view extension = std::string_view(path).substr(dot);
  for (const TrackFormat& format : kFormats)
    if (SameIgnoringCase(extension, format.extension) || SameIgnoringCase(extension, format.otherExtension))
      return format;
  return NmeaFormat();
}

// Pointer difference from the table's start, so format must be an element of this table.
int TrackFormatIndex(const TrackFormat& format) { return static_cast<int>(&format - kFormats.data()); }

std::string TrackFormatNames() {
  std::string names;
  for (size_t i = 0; i < kFormats.size(); ++i) {
    // Yields "nmea, gpx, kml, csv or geojson".
    if (i) names += i + 1 == kFormats.size() ? " or " : ", ";
    names += kFormats[i].name;
  }
  return names;
}

}  // namespace datalog
