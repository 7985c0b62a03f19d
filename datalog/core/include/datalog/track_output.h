// The output side of a conversion: the target file or files, the writer of
// the chosen format, the date correction of a receiver whose week count
// rolled over, and the splitting of the track at a new UTC day or at a gap.
// It is itself a track writer, so the conversion loop hands it the records
// as they pass the filter.
#pragma once

#include <datalog/output_file.h>
#include <datalog/track_formats.h>
#include <datalog/track_writer.h>

#include <memory>
#include <string>
#include <vector>

namespace datalog {

struct SplitRule {
  enum Kind { kNone = 0, kDay = 1, kGap = 2 };
  Kind kind = kNone;
  // kGap: a record more than this many minutes after the one before starts
  // a new part (a gap of exactly this long does not).
  int gapMinutes = 0;
};

// Week rollovers the command line and the dialog offer.
inline constexpr int kMaxWeekRollovers = 3;
// Written dates before this year suggest a rollover.
inline constexpr int kEarliestLikelyYear = 2010;

struct OutputPlan {
  std::string source;  // never written, also not under another name
  std::string target;
  const TrackFormat* format = nullptr;  // nullptr: NMEA
  WriterOptions options;
  SplitRule split;
  int weekRollovers = 0;  // adds weekRollovers x 1024 weeks to every date
};

// "trip.csv" with "2026-12-08" gives "trip-2026-12-08.csv".
std::string PartFileName(const std::string& target, const std::string& label);

class TrackOutput : public ITrackWriter {
 public:
  struct File {
    std::string path;
    long long records = 0;
  };

  // Without a split the target is created here (false with the message when
  // it cannot be); with one each file is created when its first record
  // comes, named after the target (PartFileName): by the UTC day, or
  // numbered from 1 when a gap starts a new file.
  bool Open(const OutputPlan& plan, const char** message);
  bool Begin() override;
  bool Write(const DatalogRecord& record) override;
  bool Finish() override;
  // Closes the open file; false when it could not be completed.
  bool Close();

  // The files written, in order, with the records each holds.
  const std::vector<File>& Files() const { return files_; }
  // Some written date lies before kEarliestLikelyYear.
  bool EarlyDates() const { return earlyDates_; }
  // Why a file of a split could not be created (a message text), or nullptr.
  const char* Failure() const { return failure_; }

 private:
  bool Splits() const;
  bool StartFile(const std::string& label);
  bool CloseFile();

  OutputPlan plan_;
  const TrackFormat* format_ = nullptr;
  OutputFile file_;
  std::unique_ptr<ITrackWriter> writer_;
  std::vector<File> files_;
  const char* failure_ = nullptr;
  bool failed_ = false;
  bool earlyDates_ = false;
  bool begun_ = false;
  // The part in hand: its UTC day (kDay) or its last time (kGap).
  bool haveDay_ = false;
  long day_ = 0;
  bool haveTime_ = false;
  long long lastMillis_ = 0;
  int parts_ = 0;
};

}  // namespace datalog
