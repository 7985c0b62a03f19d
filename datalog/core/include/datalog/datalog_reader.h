// Reads a datalog text file back into records, one record block at a time.
//
// The file may come from this program or from the receiver's program on
// another system (CR LF line ends, a byte-order mark); it is untrusted input.
// The reader takes back every record the download writes, whatever its
// values (a NaN, a latitude off the globe: what to do with those is the
// caller's matter). A block it cannot take (a missing field, an overlong
// line, a value that does not fit its field, a cut) is skipped alone and
// counted: the reader goes on at the next "Record:" line, so one damaged
// block never hides the records after it.
//
// Every wait for input and every stretch of skipped input checks the stop
// request, so an endless source (a pipe, a device) never holds a caller
// that was asked to stop.
#pragma once

#include <datalog/datalog_record.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace datalog {

class DatalogReader {
 public:
  DatalogReader() = default;
  ~DatalogReader();
  DatalogReader(const DatalogReader&) = delete;
  DatalogReader& operator=(const DatalogReader&) = delete;

  // Opens the file for reading; false when it cannot be opened.
  bool Open(const std::string& path);
  // Reads from an open stream (not closed by the reader). Nothing may have
  // been read from it through stdio yet.
  void Attach(std::FILE* file);
  // False when closing reported an error.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Asked whenever the reader waits for input or takes in more; true ends
  // the reading as if the file ended there (Stopped() then tells).
  void SetStopCheck(std::function<bool()> stop) { stopCheck_ = std::move(stop); }
  bool Stopped() const { return stopped_; }

  // The record count announced by the header, or -1 with *message set to
  // the text to show ("Source file format is incorrect" when the first word
  // is not "Datalogs:", "Failed to read file" when the header is cut short).
  // A count line whose number is no count (negative, beyond an int, not a
  // number) gives 0 with CountLineValid() false: the records are read all
  // the same. A count of 0 comes back as 0 without a message.
  int ReadHeader(const char** message = nullptr);
  bool CountLineValid() const { return countValid_; }
  // 1 with the record filled when a record block was read, 0 at the end of
  // the file (or at a stop). Blocks that cannot be read are skipped.
  int ReadRecord(DatalogRecord* record);
  // The blocks skipped so far because they could not be read.
  int Skipped() const { return skipped_; }
  // True when no record follows (only blank lines, separators and the
  // trailer, or nothing).
  bool AtEnd();

  // Longest line the reader looks at; a longer one is never a valid field.
  // The widest line the download writes (a latitude of 1e308) is shorter.
  static constexpr size_t kMaxLine = 400;

 private:
  enum class Block { kRead, kDamaged, kEnded };

  // The next line without its line end (LF, CR LF); false at the end of the
  // file. The view lives until the next call.
  bool NextLine(std::string_view* line);
  // The next line that holds more than white space.
  bool NextFilledLine(std::string_view* line);
  // The next NextLine gives this line again.
  void PushBack(std::string_view line);
  bool SkipRestOfLine();
  bool Fill();
  // Moves to the next "Record:" line, counting the blocks passed on the way
  // that held something but no record line.
  bool FindRecordStart();
  Block ReadBlock(DatalogRecord* record);

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  int streamFd_ = -1;  // a pipe or a device: read as data comes, never blocking a stop
  bool atStart_ = true;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  std::string carry_;  // a line that crosses the end of the buffer
  bool overlong_ = false;
  bool skipping_ = false;  // the rest of an overlong line is still to be passed
  std::string pending_;    // a line given back
  bool hasPending_ = false;
  bool pendingOverlong_ = false;
  std::string current_;
  std::function<bool()> stopCheck_;
  bool stopped_ = false;
  bool countValid_ = true;
  int skipped_ = 0;
  bool inDamaged_ = false;  // the lines read belong to a block already counted
};

// The parsing of one field line, "Label: value", exposed for the tests: the
// label must open the line (after white space) and only white space may
// follow the value. Floating-point fields take "nan" and "inf" as the
// download writes them.
bool ParseIntField(std::string_view line, std::string_view label, long long* value);
bool ParseFloatField(std::string_view line, std::string_view label, float* value);
bool ParseDoubleField(std::string_view line, std::string_view label, double* value);

}  // namespace datalog
