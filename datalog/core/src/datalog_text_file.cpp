#include <datalog/datalog_text_file.h>

#include <cstring>
#include <vector>

namespace datalog {
namespace {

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

bool Put(std::FILE* file, const std::string& text) {
  return file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

std::string FormatRecordBlock(uint32_t number, const DatalogRecord& r) {
  return Format(
      "Record: %d\nEvent Type: %d\nYear: 20%.2d\nMonth: %d\nDay: %d\nHour: %d\nMinute: %d\n"
      "Second: %f\nLatitude: %f\nLongitude: %f\nAltitude: %f\nPDOP: %f\nHDOP: %f\n"
      "Satellite No: %d\nSpeed(KMs/hr): %f\nDirection: %f\n=====================\n",
      int(number), int(r.eventType), int(r.year), int(r.month), int(r.day), int(r.hour),
      int(r.minute), double(r.second), r.latitude, r.longitude, double(r.altitude),
      double(r.pdop), double(r.hdop), int(r.satellites), double(r.speed), double(r.direction));
}

std::string FormatCountLine(uint32_t count, int width) {
  return Format("About total Numbers: %.*u\n", width, count);
}

DatalogTextFile::~DatalogTextFile() { Close(); }

bool DatalogTextFile::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  // Large writes: a full log is tens of megabytes of text.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  countLineAt_ = -1;
  return true;
}

bool DatalogTextFile::WriteHeader(const std::tm& t, const std::string& deviceName,
                                  uint32_t recorded) {
  if (!Put(file_, Format("%s\n", "Datalogs:"))) return false;
  if (!Put(file_, Format("Date:  %d/%d/%d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)))
    return false;
  if (!Put(file_, Format("Time:  %d:%d:%d\n", t.tm_hour, t.tm_min, t.tm_sec))) return false;
  if (!Put(file_, Format("Device ID: %s\n", deviceName.c_str()))) return false;
  const long at = std::ftell(file_);
  const std::string countLine = FormatCountLine(recorded);
  if (at < 0 || !Put(file_, countLine)) return false;
  countLineAt_ = at;
  // The digits as written: more than six for a very large announcement.
  countWidth_ = int(countLine.size()) - int(std::strlen("About total Numbers: \n"));
  return Put(file_, kRecordSeparator) && Put(file_, kRecordSeparator);
}

bool DatalogTextFile::WriteRecord(uint32_t number, const DatalogRecord& record) {
  return Put(file_, FormatRecordBlock(number, record));
}

bool DatalogTextFile::RewriteCount(uint32_t count) {
  if (!file_ || countLineAt_ < 0) return false;
  const std::string line = FormatCountLine(count, countWidth_);
  // A count with more digits than the line holds would run into the next
  // line; it cannot happen below a million records, and is refused above.
  if (int(line.size()) - int(std::strlen("About total Numbers: \n")) != countWidth_) return false;
  const long end = std::ftell(file_);
  if (end < 0 || std::fseek(file_, countLineAt_, SEEK_SET) != 0) return false;
  const bool written = Put(file_, line);
  const bool back = std::fseek(file_, end, SEEK_SET) == 0;
  return written && back;
}

bool DatalogTextFile::WriteTrailer(uint32_t count, bool complete) {
  return Put(file_, Format("Downloaded Nums=%d\n", int(count))) &&
         Put(file_, complete ? "Download All Data\n" : "Download is interrupted\n");
}

bool DatalogTextFile::Close() {
  if (!file_) return true;
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

}  // namespace datalog
