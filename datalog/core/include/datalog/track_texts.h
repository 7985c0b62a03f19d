// The user texts of the track formats, the splitting and date correction of
// a conversion, and the picture of the trip (context "Datalog", same Tr as
// the other datalog texts).
#pragma once

#include <datalog/download_texts.h>

#include <string>

namespace datalog {

// Requests a front end should never make (its controls keep to the ranges).
inline constexpr const char* kTextFormatUnknown = QT_TRANSLATE_NOOP("Datalog", "Unknown file format");
inline constexpr const char* kTextGapRange = QT_TRANSLATE_NOOP("Datalog", "The gap must be 1 to 1440 minutes");
inline constexpr const char* kTextRolloverRange = QT_TRANSLATE_NOOP("Datalog", "The week rollover must be 0 to 3");

// Convert To NMEA: the split and week-rollover choices.
inline constexpr const char* kTextSplit = QT_TRANSLATE_NOOP("Datalog", "Split:");
inline constexpr const char* kTextSplitChoices[] = {QT_TRANSLATE_NOOP("Datalog", "One file"),
                                                    QT_TRANSLATE_NOOP("Datalog", "One file per UTC day"),
                                                    QT_TRANSLATE_NOOP("Datalog", "New part after a gap")};
inline constexpr const char* kTextGapMinutes = QT_TRANSLATE_NOOP("Datalog", "Gap (minutes):");
inline constexpr const char* kTextWeekRollover = QT_TRANSLATE_NOOP("Datalog", "Week rollover:");
inline constexpr const char* kTextRolloverChoices[] = {
    QT_TRANSLATE_NOOP("Datalog", "None"), QT_TRANSLATE_NOOP("Datalog", "+1024 weeks (1 rollover)"),
    QT_TRANSLATE_NOOP("Datalog", "+2048 weeks (2 rollovers)"),
    QT_TRANSLATE_NOOP("Datalog", "+3072 weeks (3 rollovers)")};
// %d: the number of files.
inline constexpr const char* kTextFilesWritten = QT_TRANSLATE_NOOP("Datalog", "%d files written");
// The hint of a conversion that wrote dates before 2010; %d: the rollovers to try.
inline constexpr const char* kTextEarlyDatesDialog = QT_TRANSLATE_NOOP(
    "Datalog", "Dates before 2010: the receiver may count weeks from 1999; try a week rollover of %d");
// The command line's words for the same hint (not translated, like its options).
inline constexpr const char kTextEarlyDatesCommand[] =
    "Dates before 2010: the receiver may count weeks from 1999; try --week-rollover %d";

// The picture of the trip.
inline constexpr const char* kTextAltitudeAxis = QT_TRANSLATE_NOOP("Datalog", "Altitude (m)");
inline constexpr const char* kTextSpeedAxis = QT_TRANSLATE_NOOP("Datalog", "Speed (km/h)");
inline constexpr const char* kTextNoTrack = QT_TRANSLATE_NOOP("Datalog", "No records to draw");
inline constexpr const char* kTextReadingTrack = QT_TRANSLATE_NOOP("Datalog", "Reading the file ...");
// %d: the records drawn.
inline constexpr const char* kTextRecordCount = QT_TRANSLATE_NOOP("Datalog", "%d records");
inline constexpr const char* kTextSpeeding = QT_TRANSLATE_NOOP("Datalog", "speeding");

// Tr(text) with its one %d replaced by `value`.
std::string TrNumber(const char* text, int value);

}  // namespace datalog
