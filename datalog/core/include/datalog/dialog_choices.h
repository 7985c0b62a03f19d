// What the Convert To NMEA and Connect to Map dialogs keep between uses,
// under the program's registry key beside its other settings: the output
// format of a conversion and the play speed of the map feed.
#pragma once

#include <datalog/track_formats.h>

namespace datalog {

// The format by the word `convert --format` takes: "nmea", "gpx", "kml" ...
inline constexpr char kConvertFormatValue[] = "ConvertFormat";
// The speed as its factor: 1, 2, 4, 8, 16 or 32 (a DWORD).
inline constexpr char kMapPlaySpeedValue[] = "MapPlaySpeed";

// The stored format; NMEA when none is stored or the stored one is unknown.
const TrackFormat& StoredConvertFormat();
// False when the value cannot be written.
bool StoreConvertFormat(const TrackFormat& format);

// The stored speed as an index into kSpeedFactors; 0 (1x) when none is
// stored or the stored factor is not one of the list.
int StoredPlaySpeedIndex();
// False for an index out of the list or when the value cannot be written.
bool StorePlaySpeedIndex(int index);

}  // namespace datalog
