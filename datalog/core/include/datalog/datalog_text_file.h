// The datalog text file: a header with the PC's date and time, the device
// name and the announced record count, one block of text per record, and a
// trailer saying how many records came and whether the log was read to its
// end. Lines end in '\n' (the platform's text mode). The count line is
// rewritten in place once the number actually written is known.
//
// An existing file is replaced only once the new one holds a record: the
// new file is written beside it under a temporary name and renamed into
// place by Publish. Until then Close removes it and leaves the old file as
// it was. Writes go straight to the file in large pieces, so that a full
// disk is noticed, and the number of whole records on disk known, exactly.
#pragma once

#include <datalog/datalog_record.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace datalog {

inline constexpr char kRecordSeparator[] = "=====================\n";

// The text of one record's block, exactly as it goes into the file. Every
// value a record can hold is written so that the reader takes it back: a
// NaN or an infinity as "nan" or "inf", a year byte of 100 or more as the
// year it is (2100 and on).
std::string FormatRecordBlock(uint32_t number, const DatalogRecord& record);
// "About total Numbers: %.6d\n", at least `width` digits.
std::string FormatCountLine(uint32_t count, int width = 6);

class DatalogTextFile {
 public:
  DatalogTextFile() = default;
  ~DatalogTextFile();
  DatalogTextFile(const DatalogTextFile&) = delete;
  DatalogTextFile& operator=(const DatalogTextFile&) = delete;

  // Creates the new file beside `path` (or, when `path` is no regular file,
  // or no file can be made beside it, opens `path` itself). False when
  // neither can be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Header lines; `localTime` is the PC's local time at the start. The name
  // is written with its control characters as "?", so that it stays one
  // line. The header goes to the file at once: false when it cannot.
  bool WriteHeader(const std::tm& localTime, const std::string& deviceName, uint32_t recorded);
  // The header of an earlier file of this download (a resumed one), whose
  // count line starts at `countLineAt` with `countWidth` digits.
  bool WriteHeaderText(const std::string& header, long long countLineAt, int countWidth);
  // False when the record, or an earlier one still held, cannot be written.
  bool WriteRecord(uint32_t number, const DatalogRecord& record);
  // A record block as an earlier file of this download holds it.
  bool WriteRecordText(const std::string& block);
  // Puts the new file in place of the old one (the records written so far
  // are flushed first). False when that fails.
  bool Publish();
  bool Published() const { return published_; }
  // Writes what is held. False on failure.
  bool Flush();
  // After a failed write: cuts the file back to the end of its last whole
  // record, so that no half record stays behind.
  bool CutToWholeRecords();
  // Rewrites the count line with `count` (no wider than it was written, so
  // the next line is never touched). False when no count line was written or
  // the rewrite failed.
  bool RewriteCount(uint32_t count);
  // "Downloaded Nums=%d\n" and "Download All Data\n" or
  // "Download is interrupted\n", written to the file at once.
  bool WriteTrailer(uint32_t count, bool complete);
  // Flushes and closes; an unpublished new file is removed. False when the
  // data could not be written or the file not closed cleanly.
  bool Close();

  // The records whose whole block reached the file.
  uint32_t RecordsOnDisk() const { return onDisk_; }
  // The system's error number of the first write that failed, 0 when none.
  int WriteError() const { return error_; }

 private:
  bool Put(const std::string& text);
  bool Fail(int error);

  int fd_ = -1;
  std::string target_;     // the file to replace
  std::string temporary_;  // the new file while unpublished, else empty
  bool published_ = false;
  std::string held_;       // written, not yet on disk
  long long fileEnd_ = 0;  // bytes on disk
  // Records in `held_`: the file offset where each block ends.
  std::vector<long long> recordEnds_;
  uint32_t onDisk_ = 0;
  long long wholeEnd_ = -1;  // where the last whole record (or the header) ends
  bool failed_ = false;
  long long countLineAt_ = -1;
  int countWidth_ = 6;
  int error_ = 0;
};

}  // namespace datalog
