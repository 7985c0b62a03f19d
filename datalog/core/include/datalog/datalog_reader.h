// Reads a datalog text file back into records, one record block at a time.
//
// The file may come from this program or from the receiver's program on
// another system (CR LF line ends, a byte-order mark); it is untrusted input:
// an overlong line, a missing field, a value that does not fit its field of
// the record, or a count line that does not match the records that follow
// ends the reading at the first block that is not whole, and every whole
// block before it is kept.
#pragma once

#include <datalog/datalog_record.h>

#include <cstdio>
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
  // Reads from an open stream (not closed by the reader).
  void Attach(std::FILE* file);
  // False when closing reported an error.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

  // The record count announced by the header, or -1 with *message set to
  // the text to show ("Source file format is incorrect" when the first word
  // is not "Datalogs:", "Failed to read file" when the header is cut short).
  // A count of 0 comes back as 0 without a message.
  int ReadHeader(const char** message = nullptr);
  // 1 with the record filled when a whole record block was read, 0 otherwise.
  int ReadRecord(DatalogRecord* record);

  // Longest line the reader looks at; a longer one is never a valid field.
  static constexpr size_t kMaxLine = 256;

 private:
  // The next line without its line end (LF, CR LF); false at the end of the
  // file. The view lives until the next call.
  bool NextLine(std::string_view* line);
  // The next line that holds more than white space.
  bool NextFilledLine(std::string_view* line);
  bool Fill();

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool atStart_ = true;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  std::string carry_;  // a line that crosses the end of the buffer
  bool overlong_ = false;
};

// The parsing of one field line, "Label: value", exposed for the tests: the
// label must open the line (after white space) and only white space may
// follow the value.
bool ParseIntField(std::string_view line, std::string_view label, long long* value);
bool ParseFloatField(std::string_view line, std::string_view label, float* value);
bool ParseDoubleField(std::string_view line, std::string_view label, double* value);

}  // namespace datalog
