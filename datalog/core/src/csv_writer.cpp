// CSV: a header row naming the columns in the words spreadsheet users and
// the universal CSV readers of GPS tools know, then one row per record.
// Positions keep the datalog file's precision; the speed is in m/s, the
// unit those readers give a "speed" column; the event column names the log
// triggers ("time+speeding").
#include <datalog/track_writer.h>

#include "fixed_text.h"

#include <cmath>

namespace datalog {
namespace {

using text::AppendInt;
using text::AppendShortest;

constexpr char kHeader[] = "utc_d,utc_t,lat,lon,alt,speed,course,sat,hdop,pdop,event\n";

// An empty cell for a value that is not a number.
void AppendCell(std::string& s, float value) {
  if (std::isfinite(value)) AppendShortest(s, value);
  s += ',';
}

class CsvWriter : public ITrackWriter {
 public:
  explicit CsvWriter(OutputFile& file) : file_(file) {}

  bool Begin() override {
    file_.Buffer() += kHeader;
    return file_.Commit();
  }

  bool Write(const DatalogRecord& r) override {
    std::string& s = file_.Buffer();
    // "2026-12-08,08:30:05.250" from the ISO time "2026-12-08T08:30:05.250Z".
    if (IsoTime(r, &time_)) {
      s.append(time_, 0, 10);
      s += ',';
      s.append(time_, 11, 12);
    } else {
      s += ',';
    }
    s += ',';
    AppendShortest(s, r.latitude);
    s += ',';
    AppendShortest(s, r.longitude);
    s += ',';
    AppendCell(s, r.altitude);
    AppendCell(s, static_cast<float>(r.speed / 3.6));
    AppendCell(s, r.direction);
    AppendInt(s, r.satellites);
    s += ',';
    AppendCell(s, r.hdop);
    AppendCell(s, r.pdop);
    const char* separator = "";
    for (const auto& [bit, word] : {std::pair{kEventTime, "time"}, std::pair{kEventDistance, "distance"},
                                    std::pair{kEventSpeeding, "speeding"}}) {
      if (!(r.eventType & bit)) continue;
      s += separator;
      s += word;
      separator = "+";
    }
    s += '\n';
    return file_.Commit();
  }

  bool Finish() override { return file_.Commit(); }

 private:
  OutputFile& file_;
  std::string time_;
};

}  // namespace

std::unique_ptr<ITrackWriter> MakeCsvWriter(OutputFile& file, const WriterOptions&) {
  return std::make_unique<CsvWriter>(file);
}

}  // namespace datalog
