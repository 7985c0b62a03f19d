#include <datalog/map_feeder.h>

#include <chrono>

namespace datalog {
namespace {

constexpr uint32_t kPauseStepMs = 500;

}  // namespace

uint32_t RecordDelayMs(int speedIndex) {
  if (speedIndex < 0 || speedIndex >= kSpeedCount) return 1000;
  // 1.0 / factor seconds, truncated: 62 and 31 ms for 16x and 32x.
  return static_cast<uint32_t>(1000.0 / kSpeedFactors[speedIndex]);
}

int SpeedIndex(int factor) {
  for (int i = 0; i < kSpeedCount; ++i)
    if (kSpeedFactors[i] == factor) return i;
  return -1;
}

int RunFeeder(CJobThread& job, IFeedRecords& records, const std::vector<IFeedOutput*>& outputs,
              const FeedSettings& settings, const RecordLines& lines, FeedControl& control,
              const std::function<void()>& onProgress) {
  using std::chrono::milliseconds;
  const int n = settings.count;
  job.WaitForStop(milliseconds(settings.startDelayMs));
  DatalogRecord record{};
  std::string text;
  int r = 0;
  int readThisPass = 0;
  int skippedBefore = 0;  // of the passes before this one
  control.records = control.written = control.skipped = 0;
  control.failedOutput = nullptr;
  for (;;) {
    if (r == 0) {
      if (!records.Rewind()) return 1;
      readThisPass = 0;
      skippedBefore = control.skipped.load();
    }
    ++r;
    while (control.state.load() == kPlayPaused) {
      if (job.Check() == CJobThread::kStop)
        control.state = kPlayStopped;
      else
        job.WaitForStop(milliseconds(kPauseStepMs));
    }
    // A stop during the start delay or a pause step ends before the next record.
    if (job.Check() == CJobThread::kStop) control.state = kPlayStopped;
    if (control.state.load() == kPlayStopped) return 1;
    const bool read = records.Read(&record) != 0;
    control.skipped = skippedBefore + records.Skipped();
    if (!read) {
      if (job.Check() == CJobThread::kStop || control.state.load() == kPlayStopped) return 1;
      // The file ended before its count: replay from the first record when
      // there was one, else end.
      if (settings.autoReplay && readThisPass > 0) {
        r = 0;
        continue;
      }
      return r;
    }
    ++readThisPass;
    ++control.records;
    if (records.Passes(record) && HasUsablePosition(record)) {
      text.clear();
      if (lines(record, settings.sentences, &text) && !text.empty()) {
        for (IFeedOutput* out : outputs) {
          if (!out->Write(text.data(), text.size())) {
            control.failedOutput = out;
            control.state = kPlayStopped;
            return 1;
          }
        }
        ++control.written;
      }
      // The pace is the delay alone: building and writing are not subtracted.
      job.WaitForStop(milliseconds(settings.delayMs));
    }
    // A header that announces no records (or fewer than there are) gives no
    // percentage to divide by; the bar then shows where the count says.
    if (n > 0) {
      const int progress = r >= n ? 100 : (r * 100) / n;
      if (progress != control.progress.load()) {
        control.progress = progress;
        if (onProgress) onProgress();
      }
    }
    if (job.Check() == CJobThread::kStop) {
      control.state = kPlayStopped;
      return 1;
    }
    if (control.state.load() == kPlayStopped) return 1;
    if (r == n) {
      if (!settings.autoReplay) return 1;
      r = 0;
    }
  }
}

}  // namespace datalog
