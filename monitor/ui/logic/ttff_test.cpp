/*
 * Runs the TTFF test. It resets the receiver through its host, counts ticks without a fix after
 * each reset, and records each run in the text log and the runs CSV. start normalises the plan,
 * opens both files and sends the first reset. tick advances the counters and calls end_run when
 * sinceReset_ reaches resetLimit_. end_run records the run and either resets again or calls
 * finish, which writes the statistics, closes the files and notifies the host. reset and tick also
 * serve single cold, warm and hot starts outside a test.
 */
#include <monitor/logic/ttff_test.h>

#include <algorithm>
#include <system_error>

#include <monitor/logic/display_format.h>
#include <monitor/logic/text_format.h>
#include <monitor/logic/ttff_runs_csv.h>

namespace merrow {
namespace {

// Widths of the dashed rules around the header and under the column header.
constexpr int kHeaderDashes = 85;
constexpr int kColumnDashes = 123;
// Keeps the run counts and the end time of a test far from any overflow:
// about 68 days of minutes.
constexpr uint32_t kMaxDurationMinutes = 99999;

}  // namespace

void TtffTest::clear_counters() {
  sinceReset_ = 0;
  ttffCounter_ = 0;
  captured_ = false;
}

void TtffTest::reset(ResetType type) {
  // Zeroed in both output modes and for the on/off test as well: otherwise
  // the capture of the previous run would carry over into the next one.
  clear_counters();
  host_.send_reset(type);
}

std::string ActionLabel::text() const {
  switch (kind) {
    case Idle: return "Action";
    case Times: return format_text("%d Times", count);
    case Time: return format_text("%d Time", count);
    case Seconds: return format_text("%d Sec", count);
  }
  return {};
}

int TtffTest::seconds_left() const {
  const uint64_t now = host_.now_ms();
  // Clamps to 0 once the end time has passed. Integer division rounds down, so 1999 ms left shows
  // as 1.
  return endMs_ > now ? static_cast<int>((endMs_ - now) / 1000) : 0;
}

void TtffTest::start(const TestPlan& plan) {
  // Starting over a running test first closes that test out, logging its statistics and notifying
  // the host.
  if (running_) finish();
  plan_ = plan;
  if (plan_.durationType == kDurationHours) {
    // The hours are capped before they are multiplied, so the product stays within the limit: 2000
    // hours is capped to 1666, giving 99960 minutes.
    plan_.duration = std::min(plan_.duration, kMaxDurationMinutes / 60) * 60;
    plan_.durationType = kDurationMinutes;
  }
  // A zero duration becomes 1.
  plan_.duration = std::clamp<uint32_t>(plan_.duration, 1, kMaxDurationMinutes);
  // A reset period of 0 minutes would end every run at once.
  if (plan_.mode == kResetFrequency) plan_.delay = std::clamp<uint32_t>(plan_.delay, 1, kMaxDurationMinutes);
  plan_.delay = std::min<uint32_t>(plan_.delay, kMaxDurationMinutes);

  fails_ = successes_ = maxTtff_ = 0;
  // Starts at 1000, so any first fix time below it replaces it.
  minTtff_ = 1000;
  sumTtff_ = 0;
  runNumber_ = 1;
  begin_ = host_.local_time();
  const uint64_t now = host_.now_ms();
  const int duration = static_cast<int>(plan_.duration);
  const int delay = static_cast<int>(plan_.delay);

  int runs = duration;
  if (plan_.mode == kResetFrequency) {
    if (plan_.durationType != kDurationRuns) {
      // The run count of a timed reset-frequency test is the duration divided by the period,
      // rounded up: 60 minutes at a 25-minute period gives 2, then 3.
      runs = std::max(1, duration / delay);
      if (runs * delay < duration) ++runs;
    }
    // The label shows the runs still to come after the current one.
    action_ = {ActionLabel::Times, runs - 1};
    // The period in seconds, compared against sinceReset_, which grows by one each tick with data.
    resetLimit_ = delay * 60;
  } else {
    if (plan_.durationType != kDurationRuns) {
      runs = duration * 60;
      // endMs_ is set only for a timed fixes-before-reset test; runs then holds the seconds, not a
      // count.
      endMs_ = now + static_cast<uint64_t>(duration) * 60000;
      action_ = {ActionLabel::Seconds, runs};
    } else {
      action_ = {ActionLabel::Times, runs - 1};
    }
    sinceReset_ = 0;
    ttffCounter_ = 0;
    // Until a fix is captured, a run may last up to kFirstFixLimit ticks; tick later moves the
    // limit to the hold time after the fix.
    resetLimit_ = kFirstFixLimit;
  }
  plannedRuns_ = remainingRuns_ = runs;

  ttffs_.clear();
  result_ = {};
  result_.type = plan_.type;
  std::error_code ec;
  // The reported path is absolute when it can be resolved and as given otherwise. The files
  // themselves open by the plan's path.
  const std::filesystem::path logPath = std::filesystem::absolute(plan_.logPath, ec);
  result_.logPath = ec ? plan_.logPath : logPath.string();
  result_.csvPath = runs_csv_path(result_.logPath).string();
  log_.open(plan_.logPath, plan_.overwrite);
  csv_.open(runs_csv_path(plan_.logPath).string(), plan_.overwrite);
  // The header goes only into a new or truncated file, so runs appended later share one header.
  if (csv_.empty()) csv_.write(runs_csv_header());
  log_.write(log_separator(kHeaderDashes));
  if (plan_.type == ResetType::Cold) {
    // The receiver's saved state, kept from before the first cold start.
    std::error_code ec;
    std::filesystem::copy_file(workFolder_ / "gpsbb.dat", workFolder_ / "gpsbb.bak",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  log_.write(log_header(plan_.type, plan_.mode, begin_, delay));
  reset(plan_.type);
  log_.write(log_separator(kHeaderDashes));
  log_.write(log_column_header());
  log_.write(log_separator(kColumnDashes));
  running_ = true;
}

void TtffTest::stop() {
  if (running_) finish();
}

void TtffTest::finish() {
  running_ = false;
  log_.write(log_statistics(fails_, successes_, maxTtff_, minTtff_, sumTtff_));
  // summarize_ttffs takes ttffs_ by value, so ttffs_ is still whole when it is moved into the
  // result afterwards.
  result_.summary = summarize_ttffs(ttffs_, fails_);
  log_.write(summary_log_line(result_.summary));
  result_.logWritten = !log_.failed();
  result_.csvWritten = !csv_.failed();
  result_.ttffs = std::move(ttffs_);
  // Cleared after the move, so the moved-from vector is left in a known empty state.
  ttffs_.clear();
  log_.close();
  csv_.close();
  action_ = {};
  host_.test_finished();
}

TickOutcome TtffTest::tick(FixModel& snapshot) {
  // A hold skips whole ticks and leaves the counters untouched, as after a cold start from the
  // Action button.
  if (hold_ > 0) {
    --hold_;
    return TickOutcome::Held;
  }
  if (!host_.data_flowing()) {
    // With no data the counters start over, so a gap in the stream does not count toward the TTFF.
    clear_counters();
    return TickOutcome::NoData;
  }
  host_.snapshot(snapshot);
  ++sinceReset_;
  const bool fix = has_fix(snapshot);

  if (!captured_) {
    if (fix) {
      // While the fix from before the reset is still shown the counter stays
      // at 0; in a test that means the reset did not take, so it goes again.
      if (ttffCounter_ > kStaleFixSeconds) captured_ = true;
      if (ttffCounter_ == 0 && running_) reset(plan_.type);
      // Only in a fixes-before-reset test, and once per run: the limit becomes the seconds since
      // reset plus the hold, so the run ends delay seconds after the fix.
      if (running_ && plan_.mode == kFixesBeforeReset && resetLimit_ == kFirstFixLimit &&
          sinceReset_ > kStaleFixSeconds)
        resetLimit_ = sinceReset_ + static_cast<int>(plan_.delay);
    } else {
      // Counts ticks without a fix; once captured_ is set, this count is the run's TTFF.
      ++ttffCounter_;
    }
  }

  if (running_) {
    if (time_limited()) action_ = {ActionLabel::Seconds, seconds_left()};
    if (sinceReset_ >= resetLimit_) end_run(snapshot, fix);
  }
  return TickOutcome::Updated;
}

void TtffTest::end_run(const FixModel& snapshot, bool fix) {
  int fixTime = -1;
  // A run fails when it ends without a fix in reset-frequency mode, or in fixes-before-reset mode
  // before any fix has moved the limit. A fixes-before-reset run that reached its hold time counts
  // as a success even if the fix is gone at its end.
  if (!fix && (plan_.mode == kResetFrequency || resetLimit_ == kFirstFixLimit)) {
    ++fails_;
  } else {
    ++successes_;
    fixTime = ttffCounter_;
    maxTtff_ = std::max(maxTtff_, fixTime);
    minTtff_ = std::min(minTtff_, fixTime);
    sumTtff_ += fixTime;
    ttffs_.push_back(fixTime);
  }
  csv_.write(runs_csv_row(begin_, plan_.type, fixTime, snapshot));
  // Both rows use begin_, the local time taken at this run's reset.
  log_.write(log_row(runNumber_++, begin_, fixTime, snapshot));

  if (time_limited()) {
    if (seconds_left() > 0) {
      begin_ = host_.local_time();
      resetLimit_ = kFirstFixLimit;
      reset(plan_.type);
    } else {
      finish();
    }
    return;
  }
  --remainingRuns_;
  // The label counts the runs left after the next one: 3 remaining shows "2 Time".
  action_ = {ActionLabel::Time, remainingRuns_ - 1};
  // Reset-frequency runs keep the fixed period as their limit, while fixes-before-reset runs start
  // again from the first-fix limit.
  if (plan_.mode == kFixesBeforeReset) resetLimit_ = kFirstFixLimit;
  begin_ = host_.local_time();
  if (remainingRuns_ <= 0) {
    finish();
  } else {
    reset(plan_.type);
  }
}

}  // namespace merrow
