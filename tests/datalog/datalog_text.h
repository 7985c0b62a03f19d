// Datalog text files for the reader's tests, written the way the download
// writes them (header, one block a record), with the line end of choice.
#pragma once

#include <datalog/conversion.h>
#include <datalog/datalog_record.h>
#include <datalog/datalog_texts.h>
#include <datalog/track_formats.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace datalog_test {

// The header the reader expects: a fixed date and time, the device name, and the count zero-padded
// by %.6d, so 42 gives "000042" and a count over six digits takes more. Two separator lines close
// it.
inline std::string HeaderText(int count, const char* device = "GPS Logger") {
  // 512 bytes hold the fixed text with room for a long device name, and snprintf truncates a
  // longer one.
  char text[512];
  std::snprintf(text, sizeof text,
                "Datalogs:\nDate:  2026/12/8\nTime:  9:5:7\nDevice ID: %s\nAbout total Numbers: %.6d\n"
                "=====================\n=====================\n",
                device, count);
  return text;
}

// One record block: the year byte follows a literal "20" through %.2d, so year 4 reads "2004" and
// 26 reads "2026", and each float takes %f's six decimals.
inline std::string RecordText(int number, const datalog::DatalogRecord& r) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "Record: %d\nEvent Type: %d\nYear: 20%.2d\nMonth: %d\nDay: %d\nHour: %d\nMinute: %d\n"
                "Second: %f\nLatitude: %f\nLongitude: %f\nAltitude: %f\nPDOP: %f\nHDOP: %f\n"
                "Satellite No: %d\nSpeed(KMs/hr): %f\nDirection: %f\n=====================\n",
                number, r.eventType, r.year, r.month, r.day, r.hour, r.minute, r.second, r.latitude,
                r.longitude, r.altitude, r.pdop, r.hdop, r.satellites, r.speed, r.direction);
  return text;
}

// A fix somewhere near 25 N 121 E, moving on with `index`.
inline datalog::DatalogRecord SampleRecord(int index) {
  // The fields move with index, so neighbouring records differ. For index 3725: hour 9, minute 2,
  // second 5.25, satellites 12, event type 2. Event types stay within 1..7 and satellites within
  // 4..12.
  datalog::DatalogRecord r;
  r.year = 4;
  r.month = 5;
  r.day = 6;
  r.hour = static_cast<uint8_t>(8 + index / 3600 % 12);
  r.minute = static_cast<uint8_t>(index / 60 % 60);
  r.second = static_cast<float>(index % 60) + 0.25f;
  r.latitude = 25.033964 + index * 0.000123;
  r.longitude = 121.564468 - index * 0.000217;
  r.altitude = 12.5f + static_cast<float>(index % 7);
  r.pdop = 1.5f;
  r.hdop = 0.9f;
  r.speed = static_cast<float>(index % 90) * 1.5f;
  r.direction = static_cast<float>(index * 7 % 360) + 0.5f;
  r.satellites = static_cast<uint8_t>(4 + index % 9);
  r.eventType = static_cast<uint8_t>(1 + index % 7);
  return r;
}

// announced lets the header count disagree with the blocks that follow, and a negative value uses
// the real count. The trailer always gives records.size() and "Download All Data", as a complete
// download would.
inline std::string FileText(const std::vector<datalog::DatalogRecord>& records, int announced = -1) {
  std::string text = HeaderText(announced < 0 ? static_cast<int>(records.size()) : announced);
  for (size_t i = 0; i < records.size(); ++i) text += RecordText(static_cast<int>(i + 1), records[i]);
  text += "Downloaded Nums=" + std::to_string(records.size()) + "\nDownload All Data\n";
  return text;
}

// A CR goes before every LF, so "a\nb\n" becomes "a\r\nb\r\n"; an existing "\r\n" would turn into
// "\r\r\n".
inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends as given. The temporary stream closes at the end of the statement,
  // and a failed write is not reported.
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary read of the whole file; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A downloaded file converted to the format its target's extension names,
// as the Convert dialog would, with the count line it closes with.
struct ConvertedFile {
  // Whether Prepare returned kReady; when it did not, the other fields keep their defaults.
  bool prepared = false;
  int records = 0;  // what Run gave
  std::string completeText;
  bool closed = false;
};

// Stops at the first step that fails: when Prepare is not kReady, Run, Counts and Close are never
// called.
inline ConvertedFile ConvertByExtension(const std::string& source, const std::string& target) {
  datalog::ConvertRequest request;
  request.source = source;
  request.target = target;
  request.format = &datalog::TrackFormatForFile(request.target);
  datalog::Conversion conversion;
  ConvertedFile result;
  result.prepared = conversion.Prepare(request, nullptr) == datalog::Conversion::kReady;
  if (!result.prepared) return result;
  result.records = conversion.Run(0, {});
  const auto counts = conversion.Counts();
  // The count line is built from Counts() after Run and before Close.
  result.completeText = datalog::CompleteText(counts.records, counts.written, counts.skipped);
  result.closed = conversion.Close();
  return result;
}

}  // namespace datalog_test
