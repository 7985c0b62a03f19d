/*
 * Writes the TTFF test's text log. TtffLog wraps a POSIX file descriptor and records any failed
 * open or write. The formatters produce the separator, the header, the column header, the per-run
 * row and the closing statistics, each ending in CRLF. TtffTest opens one TtffLog for the text log
 * and one for the CSV, writes these lines in order, and then reads failed() to report whether each
 * file was written.
 */
#include <monitor/logic/ttff_log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <monitor/logic/text_format.h>

namespace merrow {

LocalTime current_local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Closes any open file first, so one TtffLog can be reopened for each test. Overwrite truncates
// the file; otherwise writing continues at the end of the existing file.
bool TtffLog::open(const std::string& path, bool overwrite) {
  close();
  int flags = O_RDWR | O_CREAT | O_CLOEXEC;
  if (overwrite) flags |= O_TRUNC;
  fd_ = ::open(path.c_str(), flags, 0644);
  // failed_ is recomputed on every open, so a failure from an earlier test does not carry over.
  failed_ = fd_ < 0;
  if (fd_ < 0) return false;
  if (!overwrite) ::lseek(fd_, 0, SEEK_END);
  return true;
}

void TtffLog::write(std::string_view text) {
  // Loops because write may put fewer bytes than asked. EINTR retries; a zero or negative result
  // marks the log failed and drops the rest. Writing to a closed log does nothing.
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t put = ::write(fd_, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      return;
    }
    text.remove_prefix(static_cast<size_t>(put));
  }
}

// True only for an open file of zero size. TtffTest uses this to write the CSV header once per new
// file.
bool TtffLog::empty() const {
  struct stat status {};
  return fd_ >= 0 && ::fstat(fd_, &status) == 0 && status.st_size == 0;
}

void TtffLog::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string log_separator(int dashes) { return std::string(static_cast<size_t>(dashes), '-') + "\r\n"; }

std::string log_header(ResetType type, ResetMode mode, const LocalTime& t, int delay) {
  const std::string begin = format_text("Begin %s reset testing at: %04d/%02d/%02d,%02d:%02d:%02d  ",
                                        reset_type_name(type), t.year, t.month, t.day, t.hour, t.minute, t.second);
  if (mode == kResetFrequency) return begin + format_text("Reset Frequency: %d min\r\n", delay);
  // The fixes-before-reset header always states a 5 minute maximum.
  return begin + format_text("Fix before reset: %d sec(Max %d min)\r\n", delay, 5);
}

std::string log_column_header() {
  return "No,  Begin_Time,Fix_Time,SV1(CN),SV2(CN),SV3(CN),SV4(CN),SV5(CN),SV6(CN),SV7(CN),SV8(CN),"
         "SV9(CN),SV10(CN),SV11(CN),SV12(CN)\r\n";
}

std::string log_row(int run, const LocalTime& begin, int fixTime, const FixModel& snapshot) {
  // The fix time uses %03d, so a failed run's -1 appears as -01.
  std::string row = format_text("%03d,  %02d:%02d:%02d,   %03d", run, begin.hour, begin.minute, begin.second, fixTime);
  for (const SatelliteInView& slot : snapshot.inView)
    row += format_text(",%02d(%02d)", static_cast<int>(slot.prn), static_cast<int>(slot.signal));
  return row + "\r\n";
}

std::string log_statistics(int fails, int successes, int maxTtff, int minTtff, double sumTtff) {
  const int runs = fails + successes;
  if (successes == 0) {
    // Every run failed; a test stopped before its first run has no share.
    return format_text(
        " Fail Count = %d(%5.2f%%), Success Count = %d(%5.2f%%), Max = N/A, Min = N/A, Average = N/A\r\n", fails,
        runs > 0 ? 100.0 : 0.0, 0, 0.0);
  }
  // Example: 1 fail and 3 successes of 20, 30 and 40 s give 25.00% and 75.00%, Max 40, Min 20 and
  // Average 30.00.
  return format_text(
      " Fail Count = %d(%5.2f%%), Success Count = %d(%5.2f%%), Max = %d, Min = %d, Average = %5.2f\r\n", fails,
      fails * 100.0 / runs, successes, successes * 100.0 / runs, maxTtff, minTtff, sumTtff / successes);
}

}  // namespace merrow
