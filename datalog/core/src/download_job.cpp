#include <datalog/download_job.h>

#include <datalog/job_thread.h>
#include <datalog/smoothing.h>

#include <link/cmd_msg.h>
#include <plat/machine.h>
#include <plat/trace.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace datalog {
namespace {

constexpr uint32_t kNoLimit = std::numeric_limits<uint32_t>::max();
// The read-back toward the start of a stretch of one position doubles its
// chunk up to this many blocks.
constexpr uint32_t kMaxBackChunk = 4096;

std::array<uint8_t, kDatalogRecordSize> Bytes(const DatalogRecord& record) {
  std::array<uint8_t, kDatalogRecordSize> bytes{};
  EncodeDatalogRecord(record, bytes.data());
  return bytes;
}

}  // namespace

DownloadJob::DownloadJob(CMDMsg& cmd, std::string firmwareVersion, uint32_t recorded,
                         DatalogTextFile& file, std::atomic<bool>& stop, DownloadEvents events,
                         DownloadPlan plan)
    : cmd_(cmd),
      firmware_(std::move(firmwareVersion)),
      recorded_(recorded),
      file_(file),
      stop_(stop),
      events_(std::move(events)),
      plan_(std::move(plan)) {
  if (plan_.kind != DownloadPlan::kWhole && plan_.known == 0) plan_.kind = DownloadPlan::kWhole;
}

DownloadOutcome DownloadJob::Run(CJobThread* thread) {
  DownloadOutcome out;
  plat::Sleep(kStartPauseMs);
  std::vector<DatalogRecord> records;
  uint32_t first = plan_.kind == DownloadPlan::kWhole ? 0
                   : plan_.known > kBackWindow   ? plan_.known - kBackWindow
                                                 : 0;
  try {
    // Block indexes are 16-bit: no receiver can send more than this, whatever
    // count it announces.
    const uint32_t all = std::min<uint32_t>(recorded_, kMaxBlockIndex + 1);
    records.reserve(all - std::min(all, first) + kExtraRoom);
  } catch (const std::bad_alloc&) {
    plat::Trace("Download: no memory for the records");
    return out;
  }
  cmd_.SetTransferCancel(&stop_);
  uint32_t restart = 0;   // where the smoothing starts
  bool writable = true;   // false: nothing may be written (a refused or unfinished continuation)
  if (plan_.kind == DownloadPlan::kWhole) {
    ReadFrom(thread, 0, kNoLimit, &records, &out, {});
  } else {
    bool checked = false, matches = true;
    auto check = [&] {
      if (checked || first + records.size() < plan_.known) return true;
      checked = true;
      matches = CheckKnown(first, records, &out);
      return matches;
    };
    const ReadEnd end = ReadFrom(thread, first, kNoLimit, &records, &out, check);
    if (!checked && end == ReadEnd::kEndOfLog) {
      matches = false;  // the log is shorter than what was downloaded of it
      out.differsAt = 0;
      out.complete = false;
    }
    if (!matches) {
      cmd_.StopDatalogTransfer();
      records.clear();
      if (plan_.kind == DownloadPlan::kResume) {
        plat::Trace("Download: the log is not the one of the file");
        out.refused = true;
        out.complete = false;
        writable = false;
      } else {
        plat::Trace("Download: the log changed since the last download, reading all of it");
        out.mismatch = true;
        out.complete = false;
        plan_.kind = DownloadPlan::kWhole;
        first = 0;
        ReadFrom(thread, 0, kNoLimit, &records, &out, {});
      }
    } else if (!checked) {
      writable = false;  // stopped or failed before the known records were seen
    } else {
      out.logCount = first + uint32_t(records.size());
      writable = ReadBack(thread, &first, &records, &out, &restart);
    }
  }
  cmd_.SetTransferCancel(nullptr);
  out.received = first + uint32_t(records.size());
  if (!records.empty() && out.complete) {
    out.logCount = plan_.kind == DownloadPlan::kWhole ? out.received : out.logCount;
    out.last = lastBytes_;
  }
  if (events_.showWait) events_.showWait();
  if (!writable) {
    records.clear();
    out.complete = false;
    restart = first;  // nothing written
    if (plan_.kind == DownloadPlan::kResume) {
      if (!out.failed) {
        cmd_.StopDatalogTransfer();
        cmd_.DatalogAck();
      }
      if (events_.closeWait) events_.closeWait();
      return out;
    }
  }
  const uint32_t keepFrom = plan_.kind == DownloadPlan::kNew ? plan_.known : restart;
  WriteAll(records, first, restart, keepFrom, &out);
  return out;
}

DownloadJob::ReadEnd DownloadJob::ReadFrom(CJobThread* thread, uint32_t first, uint32_t limit,
                                           std::vector<DatalogRecord>* records, DownloadOutcome* out,
                                           const std::function<bool()>& check) {
  const bool main = limit == kNoLimit;  // the read-backs report no progress
  cmd_.StartDatalogTransfer(first, 0);
  uint8_t block[kMaxPayload];
  for (;;) {
    const uint32_t index = first + uint32_t(records->size());
    if (index >= limit) return ReadEnd::kLimit;
    if (index > kMaxBlockIndex) {
      // The wire cannot name a further block, so no end block can be asked
      // for either. A full log that the receiver announced as this long is
      // whole; anything else cannot be known to be.
      plat::Trace("Download: block index limit reached");
      out->complete = index >= recorded_;
      return ReadEnd::kIndexLimit;
    }
    uint32_t length = 0;
    uint32_t r = cmd_.ReadDatalogBlock(block, int32_t(index), firmware_.c_str(), &length);
    // A short block is damaged, not a record: ask for it again.
    for (uint32_t retry = 0; r == kResultOk && length < kDatalogRecordSize && retry < kShortBlockRetries &&
                             !stop_.load();
         ++retry) {
      plat::Trace("Download: short block, asked again");
      cmd_.StopDatalogTransfer();
      if (cmd_.StartDatalogTransfer(index, 0) != kResultOk) break;
      r = cmd_.ReadDatalogBlock(block, int32_t(index), firmware_.c_str(), &length);
    }
    if (r == kResultEndOfDatalog) {
      out->complete = main;
      return ReadEnd::kEndOfLog;
    }
    if (r != kResultOk) {
      if (stop_.load()) return ReadEnd::kStopped;  // the user's Stop ended a recovery: still a stop
      plat::Trace("Download: Get binary data error");
      out->failed = true;
      return ReadEnd::kFailed;
    }
    if (length < kDatalogRecordSize) {
      if (stop_.load()) return ReadEnd::kStopped;
      plat::Trace("Download: a block stayed short");
      out->shortBlock = true;
      return ReadEnd::kShort;
    }
    DatalogRecord record;
    DecodeDatalogRecord(block, kDatalogRecordSize, &record);
    try {
      records->push_back(record);
    } catch (const std::bad_alloc&) {
      plat::Trace("Download: no memory for more records");
      return ReadEnd::kNoMemory;
    }
    ++out->transferred;
    if (main) {
      std::memcpy(lastBytes_.data(), block, kDatalogRecordSize);
      const uint32_t received = index + 1;
      const int percent =
          recorded_ == 0 ? 100 : int(std::min<uint64_t>(100, uint64_t(received) * 100 / recorded_));
      if (percent != lastPercent_) {
        lastPercent_ = percent;
        if (events_.progress) events_.progress(percent, received);
      }
    }
    if (check && !check()) return ReadEnd::kLimit;
    if (thread && thread->Check() == CJobThread::kStop) stop_ = true;
    if (stop_.load()) return ReadEnd::kStopped;
  }
}

bool DownloadJob::CheckKnown(uint32_t first, const std::vector<DatalogRecord>& records,
                             DownloadOutcome* out) {
  const uint32_t end = std::min<uint32_t>(plan_.known, first + uint32_t(records.size()));
  if (plan_.kind == DownloadPlan::kNew) {
    if (end < plan_.known || Bytes(records[plan_.known - 1 - first]) != plan_.last) {
      out->differsAt = end < plan_.known ? 0 : plan_.known;
      return false;
    }
    return true;
  }
  // A resumed file: every record read again must be the file's, its position
  // aside where the smoothing may have moved it.
  const auto& blocks = plan_.file.blocks;
  for (uint32_t k = first; k < end; ++k) {
    const bool mayBeMoved = k == first || MayBeMoved(records[k - first - 1], records[k - first]);
    if (k >= blocks.size() || !SameRecord(blocks[k], k + 1, records[k - first], mayBeMoved)) {
      out->differsAt = k + 1;
      return false;
    }
  }
  return end == plan_.known;
}

bool DownloadJob::ReadBack(CJobThread* thread, uint32_t* first, std::vector<DatalogRecord>* records,
                           DownloadOutcome* out, uint32_t* restart) {
  uint32_t chunk = kBackWindow;
  // A file's records are final only before a restart within it: its last
  // record may belong to a run that a record after it ends. New records are
  // written from the first new one, whatever ends the run before it.
  const uint32_t limit = plan_.kind == DownloadPlan::kResume ? plan_.known - 1 : plan_.known;
  for (;;) {
    if (const auto r = SmoothingRestart(*records, *first, limit)) {
      *restart = *r;
      return true;
    }
    // The stretch of one position reaches further back: read it to its start.
    if (stop_.load() || out->failed || out->shortBlock) return false;
    chunk = std::min(chunk * 2, kMaxBackChunk);
    const uint32_t from = *first > chunk ? *first - chunk : 0;
    std::vector<DatalogRecord> before;
    const bool complete = out->complete;
    const ReadEnd end = ReadFrom(thread, from, *first, &before, out, {});
    out->complete = complete;
    if (end != ReadEnd::kLimit) {
      out->complete = false;
      return false;
    }
    cmd_.StopDatalogTransfer();
    before.insert(before.end(), records->begin(), records->end());
    const uint32_t known = plan_.known;
    if (plan_.kind == DownloadPlan::kResume) {
      // The records read back are checked against the file too.
      plan_.known = *first;
      const bool same = CheckKnown(from, before, out);
      plan_.known = known;
      if (!same) {
        out->refused = true;
        out->complete = false;
        return false;
      }
    }
    records->swap(before);
    *first = from;
  }
}

void DownloadJob::WriteAll(std::vector<DatalogRecord>& records, uint32_t first, uint32_t from,
                           uint32_t keepFrom, DownloadOutcome* out) {
  uint32_t lastAck = 0;
  if (!out->failed) {
    cmd_.StopDatalogTransfer();
    lastAck = plat::GetTickCount();
    cmd_.DatalogAck();
  }
  auto keepAlive = [&] {
    if (out->failed) return;
    const uint32_t now = plat::GetTickCount();
    if (now - lastAck > kWriteKeepAliveMs) {
      cmd_.DatalogAck();
      lastAck = now;
    }
  };
  // The smoothing starts at `from`: what comes before it is not needed.
  records.erase(records.begin(), records.begin() + std::min<size_t>(records.size(), from - first));
  out->firstBlock = std::max(from, keepFrom);
  bool kept = true;
  if (plan_.kind == DownloadPlan::kResume) {
    // The earlier file up to the restart, as it was.
    const InterruptedFile& earlier = plan_.file;
    kept = file_.WriteHeaderText(earlier.header, earlier.countLineAt, earlier.countWidth);
    for (uint32_t k = 0; kept && k < from && k < earlier.blocks.size(); ++k)
      kept = file_.WriteRecordText(earlier.blocks[k]);
  }
  // The file replaces an earlier one only once it holds a record.
  auto write = [&](size_t number, const DatalogRecord& record) {
    const uint32_t block = from + uint32_t(number) - 1;
    if (block < keepFrom) return true;  // known already: only its smoothing counts
    return file_.WriteRecord(block + 1, record) && (file_.Published() || file_.Publish());
  };
  const size_t put = kept ? WriteSmoothed(records, write, keepAlive) : 0;
  bool flushed = file_.Flush();
  // A resumed file that only needed its trailer is put in place all the same.
  if (flushed && kept && out->complete && plan_.kind == DownloadPlan::kResume && !file_.Published())
    flushed = file_.Publish();
  out->written = file_.RecordsOnDisk();
  if (!kept || put != records.size() || !flushed) {
    // The disk refused a record: the file is not the whole log, and must not
    // say so (nor may the log be deleted after it). What reached the disk of
    // the record in hand is cut off again.
    plat::Trace("Download: write record error");
    out->complete = false;
    out->writeError = file_.WriteError();
    file_.CutToWholeRecords();
  }
  if (events_.closeWait) events_.closeWait();
  records.clear();
  records.shrink_to_fit();
  if (!file_.RewriteCount(out->written)) plat::Trace("Download: count line rewrite error");
}

}  // namespace datalog
