// The TTFF test's log file ("gpsApiTest.txt" unless the user names another):
// a header block per test, one row per run and a statistics line, with
// CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include <monitor/fix_model.h>
#include <monitor/logic/reset_command.h>
#include <monitor/logic/test_settings.h>

namespace merrow {

inline constexpr char kDefaultTestLog[] = "gpsApiTest.txt";

struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};
LocalTime current_local_time();

class TtffLog {
 public:
  TtffLog() = default;
  ~TtffLog() { close(); }
  TtffLog(const TtffLog&) = delete;
  TtffLog& operator=(const TtffLog&) = delete;

  // Opens (creating it if missing) for writing at its end, or cut to length
  // 0 with overwrite. False when it cannot be opened; the test runs anyway.
  bool open(const std::string& path, bool overwrite);
  // Failures are not reported: a log that cannot be written must not stop
  // the test.
  void write(std::string_view text);
  void close();
  bool is_open() const { return fd_ >= 0; }
  // True while nothing was ever written to the file (a new or emptied one).
  bool empty() const;
  // The file could not be opened, or a write since the opening fell short.
  bool failed() const { return failed_; }

 private:
  int fd_ = -1;
  bool failed_ = false;
};

std::string log_separator(int dashes);  // dashes '-' and CR LF
// "Begin Cold reset testing at: ..." with the reset frequency (minutes) or
// the hold time (seconds, at most 5 minutes).
std::string log_header(ResetType type, ResetMode mode, const LocalTime& begin, int delay);
std::string log_column_header();
// fixTime -1 marks a failed run; it prints as "-01".
std::string log_row(int run, const LocalTime& begin, int fixTime, const FixModel& snapshot);
std::string log_statistics(int fails, int successes, int maxTtff, int minTtff, double sumTtff);

}  // namespace merrow
