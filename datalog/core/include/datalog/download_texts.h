// The user texts of the Download page, marked for Qt's translation tools
// under the context "Datalog". The Qt page installs a translator; the command
// line prints them as they are.
#pragma once

#include <page/texts.h>

#include <functional>
#include <string>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace datalog {

inline constexpr char kTextContext[] = "Datalog";

inline constexpr const char* kTextModeDownloadDelete = QT_TRANSLATE_NOOP("Datalog", "Download & delete");
inline constexpr const char* kTextModeDownloadOnly = QT_TRANSLATE_NOOP("Datalog", "Download only");
inline constexpr const char* kTextModeDeleteOnly = QT_TRANSLATE_NOOP("Datalog", "Delete only");
inline constexpr const char* kTextModeQuery = QT_TRANSLATE_NOOP("Datalog", "Query datalog info");
inline constexpr const char* kTextModeDownloadNew = QT_TRANSLATE_NOOP("Datalog", "Download new data");
// %1: the PC's date and time of the last complete download.
inline constexpr const char* kTextNoNewRecords = QT_TRANSLATE_NOOP("Datalog", "No new records since %1");
// Why a download of new data read the whole log (one line each).
inline constexpr const char* kTextNewNoEarlier =
    QT_TRANSLATE_NOOP("Datalog", "No earlier download from this receiver is known: the whole log is read");
inline constexpr const char* kTextNewFirmware =
    QT_TRANSLATE_NOOP("Datalog", "The receiver's firmware changed since the last download: the whole log is read");
inline constexpr const char* kTextNewShorter =
    QT_TRANSLATE_NOOP("Datalog", "The log is shorter than at the last download: the whole log was read");
// %1: the record that differs.
inline constexpr const char* kTextNewDiffers =
    QT_TRANSLATE_NOOP("Datalog", "Record %1 differs from the last download: the whole log was read");
// %1 the records in the file, %2 the records the receiver holds.
inline constexpr const char* kTextResumeAsk =
    QT_TRANSLATE_NOOP("Datalog", "Resume the interrupted download (%1 of %2 records)?");
// %1: the file. The resume is refused and the file left as it was.
inline constexpr const char* kTextResumeNotInterrupted =
    QT_TRANSLATE_NOOP("Datalog", "%1 is no interrupted download: it is left as it was");
inline constexpr const char* kTextResumeEdited =
    QT_TRANSLATE_NOOP("Datalog", "%1 was changed after its download (record %2): it is left as it was");
// %2: the receiver named in the file.
inline constexpr const char* kTextResumeOtherReceiver =
    QT_TRANSLATE_NOOP("Datalog", "%1 is a download from another receiver (%2): it is left as it was");
// %2: the record that differs.
inline constexpr const char* kTextResumeLogChanged = QT_TRANSLATE_NOOP(
    "Datalog", "The receiver's log is not the one in %1 (record %2 differs): it is left as it was");
inline constexpr const char* kTextResumeLogShorter = QT_TRANSLATE_NOOP(
    "Datalog", "The receiver's log is shorter than %1: it is left as it was");

inline constexpr const char* kTextInfoFailed =
    QT_TRANSLATE_NOOP("Datalog", "Failed to obtain datalog information");
inline constexpr const char* kTextNoDataRecord = QT_TRANSLATE_NOOP("Datalog", "No data record");
inline constexpr const char* kTextSuccessful = QT_TRANSLATE_NOOP("Datalog", "Successful");
inline constexpr const char* kTextInputFileName = QT_TRANSLATE_NOOP("Datalog", "Please input file name");
inline constexpr const char* kTextOpenFileFailed = QT_TRANSLATE_NOOP("Datalog", "Failed to open file");
// Formatted with the record count.
inline constexpr const char* kTextDownloaded = QT_TRANSLATE_NOOP("Datalog", "Downloaded %d records");
// The file does not end "Download All Data": %1 the records written, %2 the
// records the receiver holds, %3 the file.
inline constexpr const char* kTextDownloadInterrupted =
    QT_TRANSLATE_NOOP("Datalog", "Download is interrupted: %1 of %2 records written to %3");
// Not one record came: the file (%1) was not touched.
inline constexpr const char* kTextDownloadNothing =
    QT_TRANSLATE_NOOP("Datalog", "Download is interrupted: no record came, %1 is left as it was");
// %1: the system's reason ("No space left on device").
inline constexpr const char* kTextWriteFailedBecause = QT_TRANSLATE_NOOP("Datalog", "Failed to write file: %1");
inline constexpr const char* kTextDeleteAll = QT_TRANSLATE_NOOP("Datalog", "Delete all data?");
inline constexpr const char* kTextDeleteFailed =
    QT_TRANSLATE_NOOP("Datalog", "Failed to delete device record");
inline constexpr const char* kTextStopFirst =
    QT_TRANSLATE_NOOP("Datalog", "Please stop download before changing page");
inline constexpr const char* kTextWaitTitle = QT_TRANSLATE_NOOP("Datalog", "Write datalogs to file");
inline constexpr const char* kTextWaiting = QT_TRANSLATE_NOOP("Datalog", "Waiting ...");
inline constexpr const char* kTextProcessAfter =
    QT_TRANSLATE_NOOP("Datalog", "Process Data After Download");

// The text in the user's language (the page framework's translator under
// kTextContext; as it is when no translator is set).
std::string Tr(const char* text);
using page::FillIn;

}  // namespace datalog
