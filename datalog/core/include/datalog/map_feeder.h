// The replay loop of the map feed: reads the datalog's records one by one,
// writes the sentences of each record that passes the filter, then waits
// the record delay of the chosen speed; pauses, stops, and starts over from
// the first record when Auto Replay is on. The dialog and the command line
// run this same loop on a CJobThread.
#pragma once

#include <datalog/datalog_record.h>
#include <datalog/job_thread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datalog {

enum PlayState : int { kPlayStopped = 0, kPlayPlaying = 1, kPlayPaused = 2 };

// Labels and record delays of the six replay speeds, in list order.
inline constexpr int kSpeedCount = 6;
inline constexpr int kSpeedFactors[kSpeedCount] = {1, 2, 4, 8, 16, 32};
// The delay per record, truncated to whole milliseconds: 1000, 500, 250, 125, 62, 31.
uint32_t RecordDelayMs(int speedIndex);
// The index of a factor (1, 2 ... 32), or -1.
int SpeedIndex(int factor);

// The records of one replay. Rewind goes back to the first record without
// reading the header again.
class IFeedRecords {
 public:
  virtual ~IFeedRecords() = default;
  virtual bool Rewind() = 0;
  // 1 with the record filled, 0 at the end (or at a stop).
  virtual int Read(DatalogRecord* record) = 0;
  // 1 when the record passes the Processing filter.
  virtual int Passes(const DatalogRecord& record) = 0;
  // The blocks passed over so far because they could not be read.
  virtual int Skipped() const { return 0; }
};

// Where the sentences go: a serial port, network clients, a test's memory.
// False when the output is gone for good (a port that hung up): the feed
// then ends. A slow reader is no failure.
class IFeedOutput {
 public:
  virtual ~IFeedOutput() = default;
  virtual bool Write(const char* data, size_t size) = 0;
};

struct FeedSettings {
  unsigned sentences = 0;  // SentenceFlag bits after GSA
  bool autoReplay = true;
  uint32_t delayMs = 1000;  // after each record that passes
  uint32_t startDelayMs = 200;
  int count = 0;  // records announced by the header
};

// The sentences of one record, GSA first, each line ending in CR LF.
using RecordLines = std::function<int(const DatalogRecord&, unsigned sentences, std::string* lines)>;

struct FeedControl {
  std::atomic<int> state{kPlayStopped};  // written by the buttons, read between records
  std::atomic<int> progress{0};          // 0..100
  // What the feed did, over all its passes: records read, records whose
  // sentences went out, blocks skipped as unreadable.
  std::atomic<int> records{0};
  std::atomic<int> written{0};
  std::atomic<int> skipped{0};
  // The output that ended the feed because it is gone, or nullptr.
  std::atomic<IFeedOutput*> failedOutput{nullptr};
};

// Runs the loop until the end, Stop (job's stop event or state stopped), or
// an output that is gone. A record without a usable position is not sent.
// With Auto Replay the feed starts over after the last record the file
// holds, whatever its count line says. onProgress runs on the feeding thread
// each time the percentage changes. Returns the job's result: 1 when stopped
// or done, the pass number r when the records ended before the count.
int RunFeeder(CJobThread& job, IFeedRecords& records, const std::vector<IFeedOutput*>& outputs,
              const FeedSettings& settings, const RecordLines& lines, FeedControl& control,
              const std::function<void()>& onProgress);

}  // namespace datalog
