/*
 * Sends datalog records to one or more track files in a chosen format. Open either opens the
 * target and its writer at once or, when the plan splits by day or by gap in a format without
 * segments, only checks the folder; StartFile then opens each part as records call for it. Any
 * failure latches failed_, after which writes return false, and files_ keeps each path written
 * with its record count.
 */
#include <datalog/track_output.h>

#include <datalog/datalog_texts.h>
#include <datalog/record_time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace datalog {
namespace {

std::string DayLabel(long days) {
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, &year, &month, &day);
  char label[32];
  std::snprintf(label, sizeof label, "%04d-%02d-%02d", year, month, day);
  return label;
}

// Any error from equivalent, such as a path that does not exist yet, counts as different files.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

// Target "out/trip.gpx" with label "7" gives "out/trip-7.gpx"; target "trip" gives "trip-7".
std::string PartFileName(const std::string& target, const std::string& label) {
  const auto slash = target.find_last_of('/');
  const auto dot = target.find_last_of('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot names a hidden file; it does not start an extension.
  if (dot == std::string::npos || dot <= nameStart) return target + "-" + label;
  return target.substr(0, dot) + "-" + label + target.substr(dot);
}

// Day splits always need several files; gap splits need them only when the format cannot hold
// segments.
bool TrackOutput::Splits() const {
  return plan_.split.kind == SplitRule::kDay || (plan_.split.kind == SplitRule::kGap && !format_->segments);
}

bool TrackOutput::Open(const OutputPlan& plan, const char** message) {
  const char* dummy = nullptr;
  // text aliases the caller's slot or a local, so it can be set with no null check.
  const char*& text = message ? *message : dummy;
  plan_ = plan;
  format_ = plan.format ? plan.format : &NmeaFormat();
  files_.clear();
  failure_ = nullptr;
  failed_ = earlyDates_ = begun_ = haveDay_ = haveTime_ = false;
  parts_ = 0;
  if (Splits()) {
    // The files come later; their folder must be there now.
    std::filesystem::path folder = std::filesystem::path(plan.target).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, ec)) {
      text = kTextOpenFileFailed;
      return false;
    }
    return true;
  }
  if (!file_.Open(plan.target)) {
    text = kTextOpenFileFailed;
    return false;
  }
  writer_ = format_->factory(file_, plan.options);
  files_.push_back({plan.target, 0});
  return true;
}

bool TrackOutput::Begin() {
  begun_ = true;
  if (writer_ && !writer_->Begin()) failed_ = true;
  return !failed_;
}

bool TrackOutput::StartFile(const std::string& label) {
  if (writer_) {
    // All parts share file_, so the current writer finishes and its file closes before the next
    // one opens.
    if (!writer_->Finish()) failed_ = true;
    CloseFile();
  }
  if (failed_) return false;
  std::string path = PartFileName(plan_.target, label);
  // A day met again after another (a log that wrapped) gets a file of its
  // own rather than replacing the first.
  for (int repeat = 2;; ++repeat) {
    bool used = false;
    for (const File& f : files_) used |= f.path == path;
    if (!used) break;
    path = PartFileName(plan_.target, label + "-" + std::to_string(repeat));
  }
  // Refuses a part path that is the source log itself.
  if (SameFile(path, plan_.source)) {
    failure_ = kTextSameAsSource;
  } else if (!file_.Open(path)) {
    failure_ = kTextOpenFileFailed;
  }
  if (failure_) {
    failed_ = true;
    return false;
  }
  writer_ = format_->factory(file_, plan_.options);
  files_.push_back({path, 0});
  // A part opened after Begin is begun at once, so each part gets its header.
  if (begun_ && !writer_->Begin()) failed_ = true;
  return !failed_;
}

bool TrackOutput::Write(const DatalogRecord& record) {
  if (failed_) return false;
  DatalogRecord r = record;
  if (plan_.weekRollovers > 0) ShiftRecordDate(&r, plan_.weekRollovers * kWeekRolloverDays);
  const bool dated = HasValidDate(r);
  // Years are stored as an offset from 2000.
  if (dated && 2000 + r.year < kEarliestLikelyYear) earlyDates_ = true;

  if (plan_.split.kind == SplitRule::kDay) {
    if (dated) {
      const long day = DaysFromCivil(2000 + r.year, r.month, r.day);
      // A file opens on the first dated record and on each change of day.
      if (!writer_ || !haveDay_ || day != day_) {
        if (!StartFile(DayLabel(day))) return false;
        haveDay_ = true;
        day_ = day;
      }
    } else if (!writer_ && !StartFile("undated")) {
      return false;  // an undated record joins the day in hand, if any
    }
  } else if (plan_.split.kind == SplitRule::kGap) {
    long long millis = 0;
    const bool timed = RecordUtcMillis(r, &millis);
    // Either way: a log may also jump back in time.
    const bool gap = timed && haveTime_ && std::llabs(millis - lastMillis_) > plan_.split.gapMinutes * 60000LL;
    if (timed) {
      lastMillis_ = millis;
      haveTime_ = true;
    }
    if (Splits()) {
      if ((!writer_ || gap) && !StartFile(std::to_string(++parts_))) return false;
    } else if (gap && !writer_->NewSegment()) {
      failed_ = true;
    }
  }
  if (failed_ || !writer_ || !writer_->Write(r)) {
    failed_ = true;
    return false;
  }
  ++files_.back().records;
  return true;
}

bool TrackOutput::Finish() {
  if (writer_ && !writer_->Finish()) failed_ = true;
  return !failed_;
}

bool TrackOutput::CloseFile() {
  // The writer is dropped only after its file closes, since it was built on file_.
  if (!file_.IsOpen()) return true;
  const bool ok = file_.Close();
  writer_.reset();
  if (!ok) failed_ = true;
  return ok;
}

bool TrackOutput::Close() { return CloseFile() && !failed_; }

}  // namespace datalog
