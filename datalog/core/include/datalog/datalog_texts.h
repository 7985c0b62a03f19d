// The user texts of the datalog reader, the Processing page and the
// conversion. Marked for Qt's translation tools under the context "Datalog";
// the Qt pages translate them when they show them, the command line prints
// them as they are.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

#include <functional>
#include <string>

namespace datalog {

inline constexpr char kTextContext[] = "Datalog";

// Reader and filter
inline constexpr const char* kTextFormatIncorrect =
    QT_TRANSLATE_NOOP("Datalog", "Source file format is incorrect");
inline constexpr const char* kTextFailedToRead = QT_TRANSLATE_NOOP("Datalog", "Failed to read file");
inline constexpr const char* kTextFilterIncorrect = QT_TRANSLATE_NOOP("Datalog", "Filter type is incorrect");

// Processing page
inline constexpr const char* kTextInputFileName = QT_TRANSLATE_NOOP("Datalog", "Please input file name");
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
inline constexpr const char* kTextFailedToOpenFile = QT_TRANSLATE_NOOP("Datalog", "Failed to open file");
// Shown after the completion message when the target could not be
// written completely (a full disk).
inline constexpr const char* kTextFailedToWrite = QT_TRANSLATE_NOOP("Datalog", "Failed to write file");
// %d: the records handled.
inline constexpr const char* kTextComplete = QT_TRANSLATE_NOOP("Datalog", "Complete: %d records");
// The output formats, in the order of the format list.
inline constexpr const char* kTextFormats[] = {QT_TRANSLATE_NOOP("Datalog", "NMEA"),
                                               QT_TRANSLATE_NOOP("Datalog", "GPX"),
                                               QT_TRANSLATE_NOOP("Datalog", "KML")};

// The text in the user's language; as it is until a translator is installed.
std::string Tr(const char* text);
using TextTranslator = std::function<std::string(const char*)>;
void SetTextTranslator(TextTranslator translator);

// "Complete: %d records" in the user's language.
std::string CompleteText(int records);

}  // namespace datalog
