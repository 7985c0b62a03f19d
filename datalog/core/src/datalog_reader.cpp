#include <datalog/datalog_reader.h>

#include <datalog/datalog_texts.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace datalog {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return s.substr(i);
}

bool OnlySpace(std::string_view s) { return TrimLeft(s).empty(); }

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
  if constexpr (std::is_floating_point_v<T>) {
    // "nan" and "inf" parse, but no field of a fix can hold them.
    if (!std::isfinite(parsed)) return false;
  }
  *value = parsed;
  return true;
}

bool InByteRange(long long v) { return v >= 0 && v <= 255; }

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
}

bool DatalogReader::Close() {
  bool ok = true;
  if (file_ && owned_) ok = std::fclose(file_) == 0;
  file_ = nullptr;
  owned_ = false;
  return ok;
}

bool DatalogReader::Fill() {
  if (eof_ || !file_) return false;
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (end_ == 0) eof_ = true;
  return end_ > 0;
}

bool DatalogReader::NextLine(std::string_view* line) {
  carry_.clear();
  overlong_ = false;
  bool partial = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      if (!partial) return false;
      break;  // the last line has no line end
    }
    const char* start = buffer_.data() + pos_;
    const size_t available = end_ - pos_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t length = newline ? static_cast<size_t>(newline - start) : available;
    if (newline && !partial) {
      pos_ += length + 1;
      if (length > kMaxLine) {
        overlong_ = true;
        *line = std::string_view(start, kMaxLine);
        return true;
      }
      *line = std::string_view(start, length);
      break;
    }
    // Keep at most kMaxLine bytes of a line that crosses the buffer's end.
    const size_t room = carry_.size() < kMaxLine ? kMaxLine - carry_.size() : 0;
    carry_.append(start, length < room ? length : room);
    if (length > room) overlong_ = true;
    pos_ += newline ? length + 1 : length;
    partial = true;
    if (newline) break;
  }
  if (partial) *line = carry_;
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
  // Date, time and device lines: present, their content is not used.
  for (int i = 0; i < 3; ++i) {
    if (!NextLine(&line)) {
      text = kTextFailedToRead;
      return -1;
    }
  }
  long long count = -1;
  if (!NextFilledLine(&line) || overlong_ || !ParseIntField(line, "About total Numbers:", &count) ||
      count < 0 || count > std::numeric_limits<int>::max()) {
    text = kTextFailedToRead;
    return -1;
  }
  // The two separator lines.
  for (int i = 0; i < 2; ++i) {
    if (!NextFilledLine(&line)) {
      text = kTextFailedToRead;
      return -1;
    }
  }
  return static_cast<int>(count);
}

int DatalogReader::ReadRecord(DatalogRecord* record) {
  if (!record || !file_) return 0;
  std::string_view line;
  // The next field line; the parsers below check its label.
  auto next = [&](std::string_view) { return NextFilledLine(&line) && !overlong_; };
  auto byteField = [&](std::string_view label, uint8_t* out, long long offset = 0) {
    long long v = 0;
    if (!next(label) || !ParseIntField(line, label, &v)) return false;
    v -= offset;
    if (!InByteRange(v)) return false;
    *out = static_cast<uint8_t>(v);
    return true;
  };
  // The record is packed: its wide fields are assigned, never written
  // through a pointer that may be misaligned.
  float f = 0;
  auto floatField = [&](std::string_view label) { return next(label) && ParseFloatField(line, label, &f); };
  double d = 0;
  auto degreesField = [&](std::string_view label, double limit) {
    return next(label) && ParseDoubleField(line, label, &d) && std::fabs(d) <= limit;
  };

  DatalogRecord r;
  long long number = 0;
  if (!next("Record:") || !ParseIntField(line, "Record:", &number)) return 0;
  if (!byteField("Event Type:", &r.eventType)) return 0;
  if (!byteField("Year:", &r.year, 2000)) return 0;
  if (!byteField("Month:", &r.month)) return 0;
  if (!byteField("Day:", &r.day)) return 0;
  if (!byteField("Hour:", &r.hour)) return 0;
  if (!byteField("Minute:", &r.minute)) return 0;
  if (!floatField("Second:")) return 0;
  r.second = f;
  if (!degreesField("Latitude:", 90.0)) return 0;
  r.latitude = d;
  if (!degreesField("Longitude:", 180.0)) return 0;
  r.longitude = d;
  if (!floatField("Altitude:")) return 0;
  r.altitude = f;
  if (!floatField("PDOP:")) return 0;
  r.pdop = f;
  if (!floatField("HDOP:")) return 0;
  r.hdop = f;
  if (!byteField("Satellite No:", &r.satellites)) return 0;
  if (!floatField("Speed(KMs/hr):")) return 0;
  r.speed = f;
  if (!floatField("Direction:")) return 0;
  r.direction = f;
  // The separator line closes the block; a file cut right after the last
  // field still gives that whole record.
  NextFilledLine(&line);
  *record = r;
  return 1;
}

}  // namespace datalog
