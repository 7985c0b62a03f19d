#include <datalog/datalog_text_file.h>

#include <connection/device_name.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datalog {
namespace {

// What is held is written out once it reaches this size: a full log is tens
// of megabytes of text.
constexpr size_t kFlushSize = 1 << 20;

// Formats into a string of whatever length the text needs.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char small[512];
  int n = std::snprintf(small, sizeof small, format, args...);
  if (n < 0) return {};
  if (size_t(n) < sizeof small) return std::string(small, size_t(n));
  std::vector<char> big(size_t(n) + 1);
  std::snprintf(big.data(), big.size(), format, args...);
  return std::string(big.data(), size_t(n));
}

// Writes all of `text` at the file's end; the bytes written go to *done.
int WriteAll(int fd, const char* text, size_t size, size_t* done) {
  *done = 0;
  while (*done < size) {
    const ssize_t n = ::write(fd, text + *done, size - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    *done += size_t(n);
  }
  return 0;
}

// The file a path names in the end: a link is followed, so that the link
// stays a link and the file it leads to is replaced.
std::string FinalPath(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved))
    return resolved;
  return path;
}

}  // namespace

std::string FormatRecordBlock(uint32_t number, const DatalogRecord& r) {
  // "Year: 20%.2d" of the year byte for 2000..2099 alike; from 100 on that
  // would give "20100", which is no year.
  return Format(
      "Record: %d\nEvent Type: %d\nYear: %d\nMonth: %d\nDay: %d\nHour: %d\nMinute: %d\n"
      "Second: %f\nLatitude: %f\nLongitude: %f\nAltitude: %f\nPDOP: %f\nHDOP: %f\n"
      "Satellite No: %d\nSpeed(KMs/hr): %f\nDirection: %f\n=====================\n",
      int(number), int(r.eventType), 2000 + int(r.year), int(r.month), int(r.day), int(r.hour),
      int(r.minute), double(r.second), r.latitude, r.longitude, double(r.altitude),
      double(r.pdop), double(r.hdop), int(r.satellites), double(r.speed), double(r.direction));
}

std::string FormatCountLine(uint32_t count, int width) {
  return Format("About total Numbers: %.*u\n", width, count);
}

DatalogTextFile::~DatalogTextFile() { Close(); }

bool DatalogTextFile::Open(const std::string& path) {
  Close();
  temporary_.clear();
  published_ = failed_ = false;
  held_.clear();
  recordEnds_.clear();
  fileEnd_ = 0;
  wholeEnd_ = countLineAt_ = -1;
  onDisk_ = 0;
  countWidth_ = 6;
  error_ = 0;
  target_ = FinalPath(path);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  // A device or a pipe is written in place: nothing may be renamed onto it.
  if (!exists || S_ISREG(st.st_mode)) {
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      const std::string name = target_ + Format(".%d-%d.part", int(::getpid()), attempt);
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        temporary_ = name;
        // The new file keeps the permissions of the one it replaces.
        if (exists) ::fchmod(fd_, st.st_mode & 07777);
      } else if (errno != EEXIST) {
        break;
      }
    }
  }
  if (fd_ < 0) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    published_ = true;
  }
  return true;
}

bool DatalogTextFile::Fail(int error) {
  if (!error_) error_ = error;
  return false;
}

bool DatalogTextFile::Flush() {
  if (fd_ < 0) return false;
  if (held_.empty()) return !failed_;
  if (failed_) return false;
  size_t done = 0;
  const int error = WriteAll(fd_, held_.data(), held_.size(), &done);
  fileEnd_ += (long long)done;
  size_t whole = 0;
  while (whole < recordEnds_.size() && recordEnds_[whole] <= fileEnd_) ++whole;
  onDisk_ += uint32_t(whole);
  if (whole) wholeEnd_ = recordEnds_[whole - 1];
  recordEnds_.erase(recordEnds_.begin(), recordEnds_.begin() + long(whole));
  held_.erase(0, done);
  if (error) {
    failed_ = true;
    return Fail(error);
  }
  return true;
}

bool DatalogTextFile::Put(const std::string& text) {
  if (fd_ < 0 || failed_) return false;
  held_ += text;
  return held_.size() < kFlushSize || Flush();
}

bool DatalogTextFile::WriteHeader(const std::tm& t, const std::string& deviceName, uint32_t recorded) {
  if (fd_ < 0) return false;
  std::string header = "Datalogs:\n";
  header += Format("Date:  %d/%d/%d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  header += Format("Time:  %d:%d:%d\n", t.tm_hour, t.tm_min, t.tm_sec);
  header += "Device ID: " + connection::WithoutControlCharacters(deviceName) + "\n";
  const long long at = fileEnd_ + (long long)(held_.size() + header.size());
  const std::string countLine = FormatCountLine(recorded);
  header += countLine;
  header += kRecordSeparator;
  header += kRecordSeparator;
  if (!Put(header) || !Flush()) return false;
  countLineAt_ = at;
  // The digits as written: more than six for a very large announcement.
  countWidth_ = int(countLine.size()) - int(std::strlen("About total Numbers: \n"));
  wholeEnd_ = fileEnd_;
  return true;
}

bool DatalogTextFile::WriteHeaderText(const std::string& header, long long countLineAt,
                                      int countWidth) {
  if (fd_ < 0 || countLineAt < 0 || (unsigned long long)countLineAt >= header.size()) return false;
  const long long at = fileEnd_ + (long long)held_.size() + countLineAt;
  if (!Put(header) || !Flush()) return false;
  countLineAt_ = at;
  countWidth_ = countWidth;
  wholeEnd_ = fileEnd_;
  return true;
}

bool DatalogTextFile::WriteRecord(uint32_t number, const DatalogRecord& record) {
  return WriteRecordText(FormatRecordBlock(number, record));
}

bool DatalogTextFile::WriteRecordText(const std::string& block) {
  if (fd_ < 0 || failed_) return false;
  recordEnds_.push_back(fileEnd_ + (long long)(held_.size() + block.size()));
  return Put(block);
}

bool DatalogTextFile::Publish() {
  if (fd_ < 0) return false;
  if (published_) return true;
  if (!Flush()) return false;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
  temporary_.clear();
  published_ = true;
  return true;
}

bool DatalogTextFile::CutToWholeRecords() {
  if (fd_ < 0 || wholeEnd_ < 0) return false;
  held_.clear();
  recordEnds_.clear();
  if (fileEnd_ != wholeEnd_) {
    // A device cannot be cut; what it took stays.
    if (::ftruncate(fd_, wholeEnd_) != 0 || ::lseek(fd_, wholeEnd_, SEEK_SET) < 0) return false;
    fileEnd_ = wholeEnd_;
  }
  failed_ = false;  // the first error stays in WriteError
  return true;
}

bool DatalogTextFile::RewriteCount(uint32_t count) {
  if (fd_ < 0 || countLineAt_ < 0) return false;
  const std::string line = FormatCountLine(count, countWidth_);
  // A count with more digits than the line holds would run into the next
  // line; it cannot happen below a million records, and is refused above.
  if (int(line.size()) - int(std::strlen("About total Numbers: \n")) != countWidth_) return false;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::pwrite(fd_, line.data() + done, line.size() - done, countLineAt_ + (long long)done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
    done += size_t(n);
  }
  return true;
}

bool DatalogTextFile::WriteTrailer(uint32_t count, bool complete) {
  if (Put(Format("Downloaded Nums=%d\n", int(count))) &&
      Put(complete ? "Download All Data\n" : "Download is interrupted\n") && Flush())
    return true;
  // Half a trailer would read as a damaged record: none is better.
  CutToWholeRecords();
  return false;
}

bool DatalogTextFile::Close() {
  if (fd_ < 0) return true;
  bool ok = Flush();
  if (::close(fd_) != 0) ok = Fail(errno);
  fd_ = -1;
  if (!temporary_.empty()) {
    // Never put in place: the file it was to replace stays as it was.
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  return ok;
}

}  // namespace datalog
