// The user texts of the datalog reader, the Processing page and the
// conversion, beside the Download page's (same context "Datalog", same Tr).
#pragma once

#include <datalog/download_texts.h>

#include <string>

namespace datalog {

// Reader and filter
inline constexpr const char* kTextFormatIncorrect =
    QT_TRANSLATE_NOOP("Datalog", "Source file format is incorrect");
inline constexpr const char* kTextFailedToRead = QT_TRANSLATE_NOOP("Datalog", "Failed to read file");
inline constexpr const char* kTextFilterIncorrect = QT_TRANSLATE_NOOP("Datalog", "Filter type is incorrect");

// Processing page ("Please input file name" is kTextInputFileName)
inline constexpr const char* kTextEndBeforeBegin =
    QT_TRANSLATE_NOOP("Datalog", "End time can not be less than begin time");
inline constexpr const char* kTextDataTypes[] = {
    QT_TRANSLATE_NOOP("Datalog", "All data"), QT_TRANSLATE_NOOP("Datalog", "Time"),
    QT_TRANSLATE_NOOP("Datalog", "Distance"), QT_TRANSLATE_NOOP("Datalog", "Speeding data"),
    QT_TRANSLATE_NOOP("Datalog", "Overtime data")};

// Convert To NMEA
inline constexpr const char* kTextSameAsSource =
    QT_TRANSLATE_NOOP("Datalog", "Target file name can not be the same with source file name");
inline constexpr const char* kTextChooseSentence =
    QT_TRANSLATE_NOOP("Datalog", "Choose at least one NMEA sentence");
inline constexpr const char* kTextFailedToOpenSource =
    QT_TRANSLATE_NOOP("Datalog", "Failed to open the source file");
// "Failed to open file" is kTextOpenFileFailed.
// Shown after the completion message when the target could not be
// written completely (a full disk).
inline constexpr const char* kTextFailedToWrite = QT_TRANSLATE_NOOP("Datalog", "Failed to write file");
// %d: the records handled.
inline constexpr const char* kTextComplete = QT_TRANSLATE_NOOP("Datalog", "Complete: %d records");
// Added to "Complete: %d records" when not every record went into the
// target (a filter, a record without a usable position), and when blocks
// of the source could not be read: %1 the count.
inline constexpr const char* kTextCompleteWritten = QT_TRANSLATE_NOOP("Datalog", ", %1 written");
inline constexpr const char* kTextCompleteSkippedOne = QT_TRANSLATE_NOOP("Datalog", ", 1 unreadable record skipped");
inline constexpr const char* kTextCompleteSkipped = QT_TRANSLATE_NOOP("Datalog", ", %1 unreadable records skipped");
// The header's count line does not match the records the file holds.
inline constexpr const char* kTextCountLineWrong =
    QT_TRANSLATE_NOOP("Datalog", "The count line of the file says %1 records, but it holds %2");
inline constexpr const char* kTextCountLineUnreadable =
    QT_TRANSLATE_NOOP("Datalog", "The count line of the file is no count, but it holds %1 records");
// "Complete: %d records" in the user's language.
std::string CompleteText(int records);
// "Complete: 200 records, 199 written, 1 unreadable record skipped": the
// record blocks met, the records written (said when not all), the blocks
// that could not be read (said when there were any).
std::string CompleteText(int records, int written, int skipped);
// What a wrong count line said and what the file holds.
std::string CountLineText(bool valid, int announced, int holds);

}  // namespace datalog
