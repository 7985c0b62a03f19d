// A file written in large pieces: the writers append text, the file goes to
// disk when its buffer fills and at Close. Every failure is remembered, so
// that a full disk ends a conversion instead of being reported as success.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace datalog {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates or replaces the file; false when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // False once anything failed to reach the file.
  bool Append(std::string_view text);
  // The buffer where writers format in place; Commit() after appending to it.
  std::string& Buffer() { return buffer_; }
  bool Commit();
  // Writes what is left and closes; false when anything failed.
  bool Close();
  bool Failed() const { return failed_; }

 private:
  bool Flush();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace datalog
