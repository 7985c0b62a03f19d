// The download's work on the job thread: read the whole log into memory
// first (so the receiver is released before the slower formatting), then
// write it to the datalog text file with the stationary-run smoothing,
// holding the link with a keep-alive every 2 s meanwhile.
//
// The job never waits for the user-interface thread: it reports through
// DownloadEvents, whose calls must only queue.
#pragma once

#include <datalog/datalog_record.h>
#include <datalog/datalog_text_file.h>
#include <datalog/download_resume.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class CMDMsg;

namespace datalog {

class CJobThread;

inline constexpr uint32_t kStartPauseMs = 200;
inline constexpr uint32_t kWriteKeepAliveMs = 2000;
// Room beyond the announced count (the receiver may log while it sends);
// a receiver that sends still more is given more room, never refused.
inline constexpr uint32_t kExtraRoom = 389;
// A block shorter than a record (and not the end of the log) was damaged on
// the way: the stream is started again at it this many times before the
// download gives up.
inline constexpr uint32_t kShortBlockRetries = 3;
// A download that continues an earlier one first reads this many records
// before its start again: to check them, and to find where the smoothing
// can start afresh (further back in chunks when a stretch of one position
// reaches past them).
inline constexpr uint32_t kBackWindow = 8;

// Where a download starts, and what it already knows.
struct DownloadPlan {
  enum Kind { kWhole, kNew, kResume };
  Kind kind = kWhole;
  // The records already downloaded: the fingerprint's count (kNew) or the
  // interrupted file's whole records (kResume).
  uint32_t known = 0;
  std::array<uint8_t, kDatalogRecordSize> last{};  // kNew: record `known` as it was sent
  InterruptedFile file;                             // kResume: the file read back
};

// What the job tells the page. Called on the job thread; each must only
// queue its work for the page's thread (or be thread-safe).
struct DownloadEvents {
  std::function<void(int percent, uint32_t received)> progress;  // percentage changed
  std::function<void()> showWait;   // the reading phase is over: show the wait dialog
  std::function<void()> closeWait;  // the writing phase is over: close it
};

struct DownloadOutcome {
  uint32_t received = 0;  // records read from the receiver
  uint32_t written = 0;   // whole records in the file
  bool complete = false;  // the receiver reported the end of its log, and all are in the file
  bool failed = false;    // a block could not be read
  bool shortBlock = false;  // a block stayed shorter than a record
  int writeError = 0;     // the system's error number when the file refused a write
  // kNew: the log is not the one of the fingerprint; the whole log was read.
  // `differsAt` is the record that differed, 0 when the log ended before it.
  bool mismatch = false;
  uint32_t differsAt = 0;
  // kResume: the receiver's log is not the one of the file, which was left
  // as it was (`differsAt` as above).
  bool refused = false;
  uint32_t firstBlock = 0;   // the first block of the records written (0-based)
  uint32_t transferred = 0;  // blocks read from the receiver, checks and read-backs included
  // The log's last record as sent, and the log's length, for the next fingerprint.
  uint32_t logCount = 0;
  std::array<uint8_t, kDatalogRecordSize> last{};
};

class DownloadJob {
 public:
  // `file` is open with its header written; the job writes the records,
  // puts the file in place once the first is in, rewrites the count line,
  // and leaves the file open.
  // With a kResume plan `file` is open with nothing written: the job writes
  // the earlier file's header and the records it keeps.
  DownloadJob(CMDMsg& cmd, std::string firmwareVersion, uint32_t recorded, DatalogTextFile& file,
              std::atomic<bool>& stop, DownloadEvents events, DownloadPlan plan = {});

  DownloadOutcome Run(CJobThread* thread);

 private:
  enum class ReadEnd { kEndOfLog, kLimit, kStopped, kFailed, kShort, kNoMemory, kIndexLimit };
  // Reads blocks from `first` into `records` (records->size() of them are
  // there already, from `first` on) until the log ends or block `limit`
  // would be next. `check` runs after each record: false ends the read.
  ReadEnd ReadFrom(CJobThread* thread, uint32_t first, uint32_t limit, std::vector<DatalogRecord>* records,
                   DownloadOutcome* out, const std::function<bool()>& check);
  // The records before `first` back to a point where the smoothing starts
  // afresh; false when that could not be read.
  bool ReadBack(CJobThread* thread, uint32_t* first, std::vector<DatalogRecord>* records,
                DownloadOutcome* out, uint32_t* restart);
  bool CheckKnown(uint32_t first, const std::vector<DatalogRecord>& records, DownloadOutcome* out);
  // Writes records[from - first ...] from block `from` on; blocks below
  // `keepFrom` are only smoothed, not written.
  void WriteAll(std::vector<DatalogRecord>& records, uint32_t first, uint32_t from, uint32_t keepFrom,
                DownloadOutcome* out);

  CMDMsg& cmd_;
  std::string firmware_;
  uint32_t recorded_;
  DatalogTextFile& file_;
  std::atomic<bool>& stop_;
  DownloadEvents events_;
  DownloadPlan plan_;
  std::array<uint8_t, kDatalogRecordSize> lastBytes_{};
  int lastPercent_ = -1;
  uint32_t readThisRun_ = 0;
};

}  // namespace datalog
