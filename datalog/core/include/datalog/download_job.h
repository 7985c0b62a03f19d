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
};

class DownloadJob {
 public:
  // `file` is open with its header written; the job writes the records,
  // puts the file in place once the first is in, rewrites the count line,
  // and leaves the file open.
  DownloadJob(CMDMsg& cmd, std::string firmwareVersion, uint32_t recorded, DatalogTextFile& file,
              std::atomic<bool>& stop, DownloadEvents events);

  DownloadOutcome Run(CJobThread* thread);

 private:
  void ReadAll(CJobThread* thread, std::vector<DatalogRecord>* records, DownloadOutcome* out);
  void WriteAll(std::vector<DatalogRecord>& records, DownloadOutcome* out);

  CMDMsg& cmd_;
  std::string firmware_;
  uint32_t recorded_;
  DatalogTextFile& file_;
  std::atomic<bool>& stop_;
  DownloadEvents events_;
};

}  // namespace datalog
