#include <datalog/datalog_reader.h>

#include <datalog/datalog_texts.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datalog {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
// How long one wait for a pipe or a device lasts before the stop request is
// asked again.
constexpr int kWaitStepMs = 100;
// Lines between the time line and the count line that are still taken for
// the device name: an earlier download wrote a name with line feeds as is.
constexpr int kMaxNameLines = 15;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return s.substr(i);
}

bool OnlySpace(std::string_view s) { return TrimLeft(s).empty(); }

bool StartsWith(std::string_view line, std::string_view word) {
  return TrimLeft(line).substr(0, word.size()) == word;
}

bool IsRecordLine(std::string_view line) { return StartsWith(line, "Record:"); }
bool IsSeparator(std::string_view line) { return StartsWith(line, "="); }
// The trailer of a download: no record, and nothing damaged either.
bool IsTrailerLine(std::string_view line) {
  return StartsWith(line, "Downloaded Nums=") || StartsWith(line, "Download All Data") ||
         StartsWith(line, "Download is interrupted");
}

// The text after the label, or false when the line does not open with it.
bool AfterLabel(std::string_view line, std::string_view label, std::string_view* rest) {
  line = TrimLeft(line);
  if (line.substr(0, label.size()) != label) return false;
  *rest = TrimLeft(line.substr(label.size()));
  // A sign the number parsers below do not take themselves.
  if (!rest->empty() && rest->front() == '+') rest->remove_prefix(1);
  return !rest->empty();
}

template <typename T>
bool ParseField(std::string_view line, std::string_view label, T* value) {
  std::string_view rest;
  if (!AfterLabel(line, label, &rest)) return false;
  T parsed{};
  const char* first = rest.data();
  const char* last = rest.data() + rest.size();
  std::from_chars_result result;
  if constexpr (std::is_floating_point_v<T>)
    result = std::from_chars(first, last, parsed, std::chars_format::general);
  else
    result = std::from_chars(first, last, parsed);
  if (result.ec != std::errc() || !OnlySpace(std::string_view(result.ptr, last - result.ptr)))
    return false;
  *value = parsed;
  return true;
}

bool InByteRange(long long v) { return v >= 0 && v <= 255; }

// The year byte of a "Year:" value: 2000 + the byte; an earlier download
// wrote the bytes 100..255 as "20100".."20255".
bool YearByte(long long year, uint8_t* out) {
  long long v = year - 2000;
  if (year >= 20100 && year <= 20255) v = year - 20000;
  if (!InByteRange(v)) return false;
  *out = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

bool ParseIntField(std::string_view line, std::string_view label, long long* value) {
  return ParseField(line, label, value);
}
bool ParseFloatField(std::string_view line, std::string_view label, float* value) {
  return ParseField(line, label, value);
}
bool ParseDoubleField(std::string_view line, std::string_view label, double* value) {
  return ParseField(line, label, value);
}

DatalogReader::~DatalogReader() { Close(); }

bool DatalogReader::Open(const std::string& path) {
  Close();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  Attach(file);
  owned_ = true;
  return true;
}

void DatalogReader::Attach(std::FILE* file) {
  Close();
  file_ = file;
  owned_ = false;
  atStart_ = true;
  buffer_.resize(kBufferSize);
  pos_ = end_ = 0;
  eof_ = false;
  skipping_ = hasPending_ = overlong_ = false;
  stopped_ = false;
  countValid_ = true;
  skipped_ = 0;
  inDamaged_ = false;
  // A regular file (or a stream in memory, without a descriptor) is read
  // through stdio; a pipe or a device as its data comes.
  streamFd_ = -1;
  const int fd = file ? ::fileno(file) : -1;
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) streamFd_ = fd;
}

bool DatalogReader::Close() {
  bool ok = true;
  if (file_ && owned_) ok = std::fclose(file_) == 0;
  file_ = nullptr;
  owned_ = false;
  streamFd_ = -1;
  return ok;
}

bool DatalogReader::Fill() {
  if (eof_ || !file_) return false;
  pos_ = end_ = 0;
  for (;;) {
    if (stopCheck_ && stopCheck_()) {
      stopped_ = true;
      return false;
    }
    if (streamFd_ >= 0) {
      pollfd p{streamFd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, kWaitStepMs);
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      const ssize_t n = ::read(streamFd_, buffer_.data(), buffer_.size());
      if (n > 0) {
        end_ = size_t(n);
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    } else {
      end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
      if (end_ > 0) return true;
      if (std::ferror(file_) && errno == EINTR) {
        std::clearerr(file_);
        continue;
      }
    }
    eof_ = true;
    return false;
  }
}

bool DatalogReader::SkipRestOfLine() {
  for (;;) {
    if (pos_ == end_ && !Fill()) return false;
    const char* start = buffer_.data() + pos_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (newline) {
      pos_ += size_t(newline - start) + 1;
      skipping_ = false;
      return true;
    }
    pos_ = end_;
  }
}

void DatalogReader::PushBack(std::string_view line) {
  pending_.assign(line);
  pendingOverlong_ = overlong_;
  hasPending_ = true;
}

bool DatalogReader::NextLine(std::string_view* line) {
  if (hasPending_) {
    hasPending_ = false;
    current_.swap(pending_);
    overlong_ = pendingOverlong_;
    *line = current_;
    return true;
  }
  overlong_ = false;
  if (skipping_ && !SkipRestOfLine()) return false;
  carry_.clear();
  bool partial = false;
  bool whole = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      if (!partial || stopped_) return false;
      break;  // the last line has no line end
    }
    const char* start = buffer_.data() + pos_;
    const size_t available = end_ - pos_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t length = newline ? static_cast<size_t>(newline - start) : available;
    if (newline && !partial) {
      pos_ += length + 1;
      overlong_ = length > kMaxLine;
      *line = std::string_view(start, overlong_ ? kMaxLine : length);
      whole = true;
      break;
    }
    // Keep at most kMaxLine + 1 bytes of a line that crosses the buffer's
    // end; once it is longer, the rest is passed over by the next call.
    const size_t room = kMaxLine + 1 - carry_.size();
    carry_.append(start, length < room ? length : room);
    partial = true;
    if (newline) {
      pos_ += length + 1;
      break;
    }
    if (length >= room) {
      pos_ += room;
      skipping_ = true;
      break;
    }
    pos_ += length;
  }
  if (!whole) {
    if (carry_.size() > kMaxLine) {
      overlong_ = true;
      carry_.resize(kMaxLine);
    }
    *line = carry_;
  }
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  if (atStart_) {
    atStart_ = false;
    // A byte-order mark from an editor on another system.
    if (line->substr(0, 3) == "\xEF\xBB\xBF") line->remove_prefix(3);
  }
  return true;
}

bool DatalogReader::NextFilledLine(std::string_view* line) {
  while (NextLine(line))
    if (!OnlySpace(*line)) return true;
  return false;
}

int DatalogReader::ReadHeader(const char** message) {
  const char* dummy = nullptr;
  const char*& text = message ? *message : dummy;
  text = nullptr;
  countValid_ = true;
  std::string_view line;
  if (!NextFilledLine(&line)) {
    text = kTextFailedToRead;
    return -1;
  }
  std::string_view word = TrimLeft(line);
  size_t wordEnd = 0;
  while (wordEnd < word.size() && !IsSpace(word[wordEnd])) ++wordEnd;
  if (word.substr(0, wordEnd) != "Datalogs:") {
    text = kTextFormatIncorrect;
    return -1;
  }
  // Date and time lines, then the device name: present, their content is
  // not used. The count line follows the name, also when that took more
  // than one line.
  for (int i = 0; i < 3; ++i) {
    if (!NextLine(&line)) {
      text = kTextFailedToRead;
      return -1;
    }
  }
  bool found = false;
  for (int i = 0; i < kMaxNameLines && !found; ++i) {
    if (!NextFilledLine(&line)) break;
    found = !overlong_ && StartsWith(line, "About total Numbers:");
  }
  if (!found) {
    text = kTextFailedToRead;
    return -1;
  }
  long long count = -1;
  if (!ParseIntField(line, "About total Numbers:", &count) || count < 0 ||
      count > std::numeric_limits<int>::max()) {
    countValid_ = false;
    count = 0;
  }
  // The two separator lines (a record line already is no separator).
  for (int i = 0; i < 2; ++i) {
    if (!NextFilledLine(&line)) {
      text = kTextFailedToRead;
      return -1;
    }
    if (IsRecordLine(line)) {
      PushBack(line);
      break;
    }
  }
  return static_cast<int>(count);
}

bool DatalogReader::FindRecordStart() {
  std::string_view line;
  bool stray = false;  // lines of a block without a record line, not yet counted
  for (;;) {
    if (!NextFilledLine(&line)) {
      if (stray && !stopped_) ++skipped_;
      inDamaged_ = false;
      return false;
    }
    if (IsRecordLine(line)) {
      PushBack(line);
      if (stray) ++skipped_;
      inDamaged_ = false;
      return true;
    }
    if (IsSeparator(line)) {
      if (stray) ++skipped_;
      stray = false;
      inDamaged_ = false;
    } else if (!IsTrailerLine(line) && !inDamaged_) {
      stray = true;
    }
  }
}

DatalogReader::Block DatalogReader::ReadBlock(DatalogRecord* record) {
  std::string_view line;
  // The next field line; a record line where a field should be is the next
  // block's start, given back for it.
  auto next = [&] {
    if (!NextFilledLine(&line)) return false;
    if (overlong_) return false;
    if (IsRecordLine(line)) {
      PushBack(line);
      return false;
    }
    return true;
  };
  auto byteField = [&](std::string_view label, uint8_t* out) {
    long long v = 0;
    if (!next() || !ParseIntField(line, label, &v) || !InByteRange(v)) return false;
    *out = static_cast<uint8_t>(v);
    return true;
  };
  auto floatField = [&](std::string_view label, float* out) { return next() && ParseFloatField(line, label, out); };
  auto doubleField = [&](std::string_view label, double* out) {
    return next() && ParseDoubleField(line, label, out);
  };

  DatalogRecord r;
  long long number = 0, year = 0;
  if (!NextFilledLine(&line)) return Block::kEnded;  // FindRecordStart gave a record line back
  const bool read = !overlong_ && ParseIntField(line, "Record:", &number) &&
                    byteField("Event Type:", &r.eventType) &&
                    next() && ParseIntField(line, "Year:", &year) && YearByte(year, &r.year) &&
                    byteField("Month:", &r.month) && byteField("Day:", &r.day) &&
                    byteField("Hour:", &r.hour) && byteField("Minute:", &r.minute) &&
                    floatField("Second:", &r.second) && doubleField("Latitude:", &r.latitude) &&
                    doubleField("Longitude:", &r.longitude) && floatField("Altitude:", &r.altitude) &&
                    floatField("PDOP:", &r.pdop) && floatField("HDOP:", &r.hdop) &&
                    byteField("Satellite No:", &r.satellites) && floatField("Speed(KMs/hr):", &r.speed) &&
                    floatField("Direction:", &r.direction);
  if (!read) return stopped_ ? Block::kEnded : Block::kDamaged;
  // The separator line closes the block; a file cut right after the last
  // field still gives that whole record. Lines before the separator belong
  // to this block and are passed over.
  while (NextFilledLine(&line) && !IsSeparator(line)) {
    if (IsRecordLine(line)) {
      PushBack(line);
      break;
    }
  }
  *record = r;
  return Block::kRead;
}

int DatalogReader::ReadRecord(DatalogRecord* record) {
  if (!record || !file_) return 0;
  while (FindRecordStart()) {
    switch (ReadBlock(record)) {
      case Block::kRead:
        return 1;
      case Block::kDamaged:
        ++skipped_;
        inDamaged_ = true;
        break;
      case Block::kEnded:
        return 0;
    }
  }
  return 0;
}

bool DatalogReader::AtEnd() {
  std::string_view line;
  while (NextFilledLine(&line)) {
    if (IsSeparator(line) || IsTrailerLine(line)) continue;
    PushBack(line);
    return false;
  }
  return true;
}

}  // namespace datalog
