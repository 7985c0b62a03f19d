// The datalog text file: a header with the PC's date and time, the device
// name and the announced record count, one block of text per record, and a
// trailer saying how many records came and whether the log was read to its
// end. Lines end in '\n' (the platform's text mode). The count line is
// rewritten in place once the number actually written is known.
#pragma once

#include <datalog/datalog_record.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace datalog {

inline constexpr char kRecordSeparator[] = "=====================\n";

// The text of one record's block, exactly as it goes into the file.
std::string FormatRecordBlock(uint32_t number, const DatalogRecord& record);
// "About total Numbers: %.6d\n", at least `width` digits.
std::string FormatCountLine(uint32_t count, int width = 6);

class DatalogTextFile {
 public:
  DatalogTextFile() = default;
  ~DatalogTextFile();
  DatalogTextFile(const DatalogTextFile&) = delete;
  DatalogTextFile& operator=(const DatalogTextFile&) = delete;

  // Creates or replaces the file. False when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Header lines; `localTime` is the PC's local time at the start.
  bool WriteHeader(const std::tm& localTime, const std::string& deviceName, uint32_t recorded);
  bool WriteRecord(uint32_t number, const DatalogRecord& record);
  // Rewrites the count line with `count` (no wider than it was written, so
  // the next line is never touched) and returns to the end. False when no
  // count line was written or the rewrite failed.
  bool RewriteCount(uint32_t count);
  // "Downloaded Nums=%d\n" and "Download All Data\n" or
  // "Download is interrupted\n".
  bool WriteTrailer(uint32_t count, bool complete);
  // False when the data could not be flushed to the file.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  long countLineAt_ = -1;
  int countWidth_ = 6;
};

}  // namespace datalog
