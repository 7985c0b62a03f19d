// The time-to-first-fix bookkeeping of the monitor, driven by the window's
// one-second tick: the TTFF counter after every reset, the hold after a cold
// start, and the repeated reset test with its log, its runs as CSV and its
// summary.
//
// Everything runs on the window thread. The host gives the fix snapshot, the
// reset commands and the clocks, so tests drive the ticks with their own
// clock instead of waiting seconds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <monitor/fix_model.h>
#include <monitor/logic/reset_command.h>
#include <monitor/logic/test_settings.h>
#include <monitor/logic/ttff_log.h>
#include <monitor/logic/ttff_statistics.h>

namespace merrow {

class TtffHost {
 public:
  virtual ~TtffHost() = default;
  // Sends the reset command of a type (nothing for OnOff).
  virtual void send_reset(ResetType type) = 0;
  virtual void snapshot(FixModel& model) = 0;
  // False when no data came for more than 5 s.
  virtual bool data_flowing() = 0;
  // Milliseconds of a clock that never goes back.
  virtual uint64_t now_ms() = 0;
  virtual LocalTime local_time() = 0;
  // The test has ended, its runs used up or stopped; TtffTest::last_result()
  // says how it went.
  virtual void test_finished() {}
};

// A test as the "TTFF Test Configuration" dialog asks for it.
struct TestPlan {
  ResetType type = ResetType::Cold;
  ResetMode mode = kResetFrequency;
  uint32_t delay = 5;  // hold seconds (fixes before reset) or period minutes (reset freq)
  DurationType durationType = kDurationMinutes;  // runs or minutes
  uint32_t duration = 120;
  std::string logPath = kDefaultTestLog;
  bool overwrite = false;
};

// How the last test went, for the window that tells the user at its end.
struct TtffResult {
  ResetType type = ResetType::Cold;  // of every run
  TtffSummary summary;
  std::vector<int> ttffs;   // seconds, of the runs that got a fix, in run order
  std::string logPath;      // absolute
  bool logWritten = false;  // opened and every line written
  std::string csvPath;      // absolute
  bool csvWritten = false;
};

// What the Action button says: "Action", or while a test runs the runs or
// seconds left ("%d Times" before the first run ends, "%d Time" after,
// "%d Sec" for a test of fixed length).
struct ActionLabel {
  enum Kind { Idle, Times, Time, Seconds };
  Kind kind = Idle;
  int count = 0;

  std::string text() const;  // in English
  bool operator==(const ActionLabel&) const = default;
};

enum class TickOutcome {
  Held,     // a cold start's hold counted down; nothing else done
  NoData,   // no data for 5 s: counters cleared, the window blanks
  Updated,  // snapshot taken, counters and test moved on
};

class TtffTest {
 public:
  static constexpr int kFirstFixLimit = 300;  // seconds to wait for a fix
  static constexpr int kStaleFixSeconds = 5;  // a fix this soon after a reset is the old one
  static constexpr int kColdStartHold = 3;

  explicit TtffTest(TtffHost& host) : host_(host) {}

  // The reset routine of one type: zeroes the counters, then sends.
  void reset(ResetType type);
  // Stops the tick's work for the next ticks (after a cold start).
  void hold(int ticks) { hold_ = ticks; }

  void start(const TestPlan& plan);
  // Ends a running test early, with the statistics of the runs so far.
  void stop();
  TickOutcome tick(FixModel& snapshot);

  // Where "gpsbb.dat" is backed up before a cold test.
  void set_work_folder(std::filesystem::path folder) { workFolder_ = std::move(folder); }

  bool running() const { return running_; }
  int ttff_counter() const { return ttffCounter_; }
  bool ttff_captured() const { return captured_; }
  int seconds_since_reset() const { return sinceReset_; }
  int hold_ticks() const { return hold_; }
  // "Action", or the runs or seconds left while a test runs.
  const ActionLabel& action() const { return action_; }
  std::string action_label() const { return action_.text(); }
  int run_number() const { return runNumber_; }
  int fail_count() const { return fails_; }
  int success_count() const { return successes_; }
  int planned_runs() const { return plannedRuns_; }
  // Valid once a test has ended.
  const TtffResult& last_result() const { return result_; }

 private:
  bool time_limited() const { return plan_.mode == kFixesBeforeReset && plan_.durationType != kDurationRuns; }
  int seconds_left() const;
  void clear_counters();
  void end_run(const FixModel& snapshot, bool fix);
  void finish();

  TtffHost& host_;
  std::filesystem::path workFolder_ = ".";
  int hold_ = 0;
  int sinceReset_ = 0;
  int ttffCounter_ = 0;
  bool captured_ = false;

  bool running_ = false;
  TestPlan plan_;
  int resetLimit_ = kFirstFixLimit;
  int runNumber_ = 1;
  int fails_ = 0;
  int successes_ = 0;
  int maxTtff_ = 0;
  int minTtff_ = 1000;
  double sumTtff_ = 0;
  int plannedRuns_ = 0;
  int remainingRuns_ = 0;
  uint64_t endMs_ = 0;
  LocalTime begin_;
  TtffLog log_;
  TtffLog csv_;  // the runs as CSV, beside the log
  std::vector<int> ttffs_;
  TtffResult result_;
  ActionLabel action_;
};

}  // namespace merrow
