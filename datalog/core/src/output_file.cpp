/*
 * Buffers text for a file opened in binary and writes it at 256 KiB, at Flush or at Close. failed_
 * sticks after a failed write, or after a Flush with no open file; from then on data is dropped
 * and calls return false until the next Open.
 */
#include <datalog/output_file.h>

namespace datalog {
namespace {
constexpr size_t kFlushAt = 256 * 1024;
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::string& path) {
  // Closing first flushes any previous file, but its result is not returned.
  Close();
  // Binary: the line ends are the writers' own (CR LF for NMEA everywhere).
  file_ = std::fopen(path.c_str(), "wb");
  failed_ = false;
  buffer_.clear();
  buffer_.reserve(kFlushAt + 4096);
  return file_ != nullptr;
}

bool OutputFile::Append(std::string_view text) {
  buffer_.append(text);
  return Commit();
}

bool OutputFile::Commit() {
  if (buffer_.size() >= kFlushAt) return Flush();
  return !failed_;
}

bool OutputFile::Flush() {
  if (!file_) {
    failed_ = true;
  } else if (!buffer_.empty() && !failed_) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  }
  // The buffer is cleared even when writing failed, so the data is not retried.
  buffer_.clear();
  return !failed_;
}

bool OutputFile::Close() {
  if (!file_) return !failed_;
  Flush();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace datalog
