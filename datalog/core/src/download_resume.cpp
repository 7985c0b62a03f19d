/*
 * Reads back a datalog text file that a download left interrupted, and accepts it only when every
 * byte is what a download would have written. The file must hold fixed header lines with a record
 * count, then record blocks each ending in the record separator, then a "Downloaded Nums=" trailer
 * and the interrupted marker. Each block is parsed into a record and formatted again with
 * FormatRecordBlock, and any difference marks the file as edited; `where` then holds the number of
 * the failing block. SameRecord and MayBeMoved compare a kept block with a record read again, and
 * SmoothingRestart picks a record number to restart from.
 */
#include <datalog/download_resume.h>

#include <datalog/datalog_text_file.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace datalog {
namespace {

constexpr char kCountLabel[] = "About total Numbers: ";
constexpr char kInterrupted[] = "Download is interrupted\n";
constexpr char kAllData[] = "Download All Data\n";

// Exact double equality: a NaN latitude or longitude never equals anything, so two records without
// a fix never count as the same position.
bool SamePosition(const DatalogRecord& a, const DatalogRecord& b) {
  return a.latitude == b.latitude && a.longitude == b.longitude;
}

// One line from `at` (its '\n' excluded); false at the end of the text.
bool NextLine(const std::string& text, size_t* at, std::string* line) {
  if (*at >= text.size()) return false;
  const size_t end = text.find('\n', *at);
  // A last line without its '\n' is never returned, so text after the final newline is not read as
  // a line.
  if (end == std::string::npos) return false;
  *line = text.substr(*at, end - *at);
  *at = end + 1;
  return true;
}

// An empty value after the label counts as missing, so "Year: " alone fails.
bool Label(const std::string& line, const char* label, std::string* rest) {
  const size_t n = std::strlen(label);
  if (line.compare(0, n, label) != 0) return false;
  *rest = line.substr(n);
  return !rest->empty();
}

bool Integer(const std::string& text, long long low, long long high, long long* value) {
  // Refusing more than 12 characters keeps the text well inside what strtoll can hold. An empty
  // text would pass as 0, but the callers take their texts from Label, which refuses empty values.
  if (text.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // errno catches overflow, and *end rejects trailing characters. A leading space or a '+' still
  // gets through here and is caught only by the re-format check in ParseBlock.
  if (errno || *end || v < low || v > high) return false;
  *value = v;
  return true;
}

bool Real(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // end != text.c_str() rejects a text with no number in it. Forms strtod also accepts, such as
  // "nan" or leading spaces, are caught later by the re-format comparison.
  return end && !*end && end != text.c_str();
}

// The record a block holds, when it is one exactly as a download writes it.
bool ParseBlock(const std::string& block, uint32_t number, DatalogRecord* r) {
  // These are the sixteen block lines in file order. The index of each label is the index of its
  // value in `values`.
  static const char* const labels[] = {"Record: ",   "Event Type: ", "Year: ",     "Month: ",
                                       "Day: ",      "Hour: ",       "Minute: ",   "Second: ",
                                       "Latitude: ", "Longitude: ",  "Altitude: ", "PDOP: ",
                                       "HDOP: ",     "Satellite No: ", "Speed(KMs/hr): ",
                                       "Direction: "};
  std::string values[16];
  size_t at = 0;
  std::string line;
  for (int i = 0; i < 16; ++i)
    if (!NextLine(block, &at, &line) || !Label(line, labels[i], &values[i])) return false;
  long long v[8];
  // The record number must equal `number`, which is the block's position in the file, so the
  // blocks must run 1, 2, 3 with no gaps. Year is limited to 2000..2255 so that it fits a byte as
  // an offset from 2000.
  const long long ranges[8][2] = {{number, number}, {0, 255}, {2000, 2255}, {0, 255},
                                  {0, 255},         {0, 255}, {0, 255},     {0, 255}};
  // Indices 0..6 are Record through Minute. Second is read as a real further on.
  for (int i = 0; i < 7; ++i)
    if (!Integer(values[i], ranges[i][0], ranges[i][1], &v[i])) return false;
  // values[13] is Satellite No, the only integer after Minute.
  if (!Integer(values[13], 0, 255, &v[7])) return false;
  double d[8];
  // Example: i = 6 gives 7 + 6 + 1 = 14 (Speed), stepping over the satellite count at 13.
  for (int i = 0; i < 8; ++i)
    if (!Real(values[7 + i + (i >= 6 ? 1 : 0)], &d[i])) return false;
  // values 7..12 are Second..HDOP, 14..15 Speed and Direction.
  r->eventType = uint8_t(v[1]);
  r->year = uint8_t(v[2] - 2000);
  r->month = uint8_t(v[3]);
  r->day = uint8_t(v[4]);
  r->hour = uint8_t(v[5]);
  r->minute = uint8_t(v[6]);
  r->satellites = uint8_t(v[7]);
  r->second = float(d[0]);
  r->latitude = d[1];
  r->longitude = d[2];
  r->altitude = float(d[3]);
  r->pdop = float(d[4]);
  r->hdop = float(d[5]);
  r->speed = float(d[6]);
  r->direction = float(d[7]);
  // Anything a download would have written otherwise (a changed digit count,
  // a space, a line end) is an edit.
  return FormatRecordBlock(number, *r) == block;
}

// The block without its position lines.
std::string WithoutPosition(const std::string& block) {
  std::string out;
  size_t at = 0;
  std::string line;
  // Every other line is kept with its '\n'. A fragment after the last newline is dropped.
  while (NextLine(block, &at, &line))
    if (line.rfind("Latitude: ", 0) != 0 && line.rfind("Longitude: ", 0) != 0) out += line + '\n';
  return out;
}

}  // namespace

ReadBackResult ReadInterruptedFile(const std::string& path, InterruptedFile* file, uint32_t* where) {
  *file = {};
  if (where) *where = 0;
  struct stat st {};
  // Anything that is not a regular file, or is larger than kMaxResumeFileBytes, is refused before
  // any byte is read.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaxResumeFileBytes)
    return ReadBackResult::kUnreadable;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadBackResult::kUnreadable;
  std::string text;
  text.resize(size_t(st.st_size));
  in.read(text.data(), std::streamsize(text.size()));
  // A short read is unreadable, and so is a byte beyond the size stat gave (the file grew
  // meanwhile).
  if (size_t(in.gcount()) != text.size() || in.peek() != EOF) return ReadBackResult::kUnreadable;

  // Header: Datalogs:, Date:, Time:, Device ID:, the count line, two separators.
  size_t at = 0;
  std::string line;
  std::string rest;
  if (!NextLine(text, &at, &line) || line != "Datalogs:") return ReadBackResult::kNotDatalog;
  // Date and Time are matched only by their label, with its two spaces. Of the four header lines,
  // only the Device ID value is kept.
  if (!NextLine(text, &at, &line) || line.rfind("Date:  ", 0) != 0) return ReadBackResult::kNotDatalog;
  if (!NextLine(text, &at, &line) || line.rfind("Time:  ", 0) != 0) return ReadBackResult::kNotDatalog;
  if (!NextLine(text, &at, &line) || line.rfind("Device ID: ", 0) != 0) return ReadBackResult::kNotDatalog;
  file->deviceName = line.substr(std::strlen("Device ID: "));
  // This is the offset of the count line's first byte. It is stored with the count's digit width.
  const size_t countAt = at;
  long long announced = 0;
  // The count must be digits only. Integer sees just its last ten digits, so zero padding of any
  // width parses: "0000000000042" gives 42, and countWidth stays 13.
  if (!NextLine(text, &at, &line) || !Label(line, kCountLabel, &rest) ||
      rest.find_first_not_of("0123456789") != std::string::npos ||
      !Integer(rest.substr(rest.size() > 10 ? rest.size() - 10 : 0), 0, 0xFFFFFFFFll, &announced))
    return ReadBackResult::kNotDatalog;
  file->countLineAt = (long long)countAt;
  file->countWidth = int(rest.size());
  for (int i = 0; i < 2; ++i)
    if (!NextLine(text, &at, &line) || line + '\n' != kRecordSeparator) return ReadBackResult::kNotDatalog;
  // The header runs up to and including the second separator.
  file->header = text.substr(0, at);

  // The all-data marker is tested first, so a complete file is never treated as interrupted.
  if (text.ends_with(kAllData)) return ReadBackResult::kComplete;
  if (!text.ends_with(kInterrupted)) return ReadBackResult::kNotInterrupted;
  // The trailer's count line: "Downloaded Nums=N" just before.
  const size_t trailerEnd = text.size() - std::strlen(kInterrupted);
  // This finds the last "Downloaded Nums=" before the trailer. It must lie after the header.
  const size_t numsAt = text.rfind("Downloaded Nums=", trailerEnd);
  if (numsAt == std::string::npos || numsAt < at) return ReadBackResult::kEdited;
  long long nums = 0;
  // 16 is the length of "Downloaded Nums=". Example: "Downloaded Nums=42\nDownload is
  // interrupted\n" gives numsText "42\n", which reads as 42.
  const std::string numsText = text.substr(numsAt + 16, trailerEnd - numsAt - 16);
  if (numsText.empty() || numsText.back() != '\n' ||
      !Integer(numsText.substr(0, numsText.size() - 1), 0, 0xFFFFFFFFll, &nums))
    return ReadBackResult::kEdited;

  const std::string sep = kRecordSeparator;
  while (at < numsAt) {
    const size_t end = text.find(sep, at);
    // A block must end with a full separator before the trailer. A missing separator, or one that
    // runs into the trailer, is an edit at the block's 1-based number.
    if (end == std::string::npos || end + sep.size() > numsAt) {
      if (where) *where = uint32_t(file->blocks.size() + 1);
      return ReadBackResult::kEdited;
    }
    std::string block = text.substr(at, end + sep.size() - at);
    DatalogRecord record;
    if (!ParseBlock(block, uint32_t(file->blocks.size() + 1), &record)) {
      if (where) *where = uint32_t(file->blocks.size() + 1);
      return ReadBackResult::kEdited;
    }
    file->blocks.push_back(std::move(block));
    at = end + sep.size();
  }
  // The count line and the trailer carry the records the file holds.
  if (uint64_t(nums) != file->blocks.size() || uint64_t(announced) != file->blocks.size())
    return ReadBackResult::kEdited;
  return ReadBackResult::kOk;
}

// True when the record's position equals the position of the record before it.
bool MayBeMoved(const DatalogRecord& before, const DatalogRecord& record) {
  return SamePosition(before, record);
}

// A match is either the exact text the record would be written as under `number`, or, when
// mayBeMoved, the same text with the Latitude and Longitude lines left out of both sides.
bool SameRecord(const std::string& block, uint32_t number, const DatalogRecord& record, bool mayBeMoved) {
  const std::string expected = FormatRecordBlock(number, record);
  if (expected == block) return true;
  return mayBeMoved && WithoutPosition(expected) == WithoutPosition(block);
}

std::optional<uint32_t> SmoothingRestart(const std::vector<DatalogRecord>& raw, uint32_t first,
                                         uint32_t limit) {
  if (raw.empty()) return std::nullopt;
  // raw holds records numbered first..last. Example: first = 10 and five records gives last = 14.
  const uint32_t last = first + uint32_t(raw.size()) - 1;
  // The search runs downward from min(limit, last) to first + 1 and returns the highest number
  // whose position differs from the one before. With first = 10, limit = 20 and records 14 and 13
  // at different places, the result is 14. A limit below first + 1 searches nothing.
  for (uint32_t c = std::min(limit, last); c > first; --c)
    if (!SamePosition(raw[c - first], raw[c - first - 1])) return c;
  // When no position changes and the records start at number 0, the restart is 0. Otherwise there
  // is none.
  if (first == 0) return 0u;
  return std::nullopt;
}

}  // namespace datalog
