#include <datalog/download_job.h>

#include <datalog/job_thread.h>
#include <datalog/smoothing.h>

#include <link/cmd_msg.h>
#include <plat/machine.h>
#include <plat/trace.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace datalog {

DownloadJob::DownloadJob(CMDMsg& cmd, std::string firmwareVersion, uint32_t recorded,
                         DatalogTextFile& file, std::atomic<bool>& stop, DownloadEvents events)
    : cmd_(cmd),
      firmware_(std::move(firmwareVersion)),
      recorded_(recorded),
      file_(file),
      stop_(stop),
      events_(std::move(events)) {}

DownloadOutcome DownloadJob::Run(CJobThread* thread) {
  DownloadOutcome out;
  plat::Sleep(kStartPauseMs);
  std::vector<DatalogRecord> records;
  try {
    // Block indexes are 16-bit: no receiver can send more than this, whatever
    // count it announces.
    records.reserve(std::min<uint32_t>(recorded_, kMaxBlockIndex + 1) + kExtraRoom);
  } catch (const std::bad_alloc&) {
    plat::Trace("Download: no memory for the records");
    return out;
  }
  cmd_.SetTransferCancel(&stop_);
  ReadAll(thread, &records, &out);
  cmd_.SetTransferCancel(nullptr);
  if (events_.showWait) events_.showWait();
  WriteAll(records, &out);
  return out;
}

void DownloadJob::ReadAll(CJobThread* thread, std::vector<DatalogRecord>* records,
                          DownloadOutcome* out) {
  cmd_.StartDatalogTransfer(0, 0);
  int lastPercent = -1;
  uint8_t block[kMaxPayload];
  for (;;) {
    const uint32_t index = uint32_t(records->size());
    if (index > kMaxBlockIndex) {
      // The wire cannot name a further block, so no end block can be asked
      // for either. A full log that the receiver announced as this long is
      // whole; anything else cannot be known to be.
      plat::Trace("Download: block index limit reached");
      out->complete = index >= recorded_;
      break;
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
      out->complete = true;
      break;
    }
    if (r != kResultOk) {
      if (stop_.load()) break;  // the user's Stop ended a recovery: still a stop
      plat::Trace("Download: Get binary data error");
      out->failed = true;
      break;
    }
    if (length < kDatalogRecordSize) {
      if (stop_.load()) break;
      plat::Trace("Download: a block stayed short");
      out->shortBlock = true;
      break;
    }
    DatalogRecord record;
    DecodeDatalogRecord(block, kDatalogRecordSize, &record);
    try {
      records->push_back(record);
    } catch (const std::bad_alloc&) {
      plat::Trace("Download: no memory for more records");
      break;
    }
    const uint32_t received = uint32_t(records->size());
    const int percent =
        recorded_ == 0 ? 100 : int(std::min<uint64_t>(100, uint64_t(received) * 100 / recorded_));
    if (percent != lastPercent) {
      lastPercent = percent;
      if (events_.progress) events_.progress(percent, received);
    }
    if (thread && thread->Check() == CJobThread::kStop) stop_ = true;
    if (stop_.load()) break;
  }
  out->received = uint32_t(records->size());
}

void DownloadJob::WriteAll(std::vector<DatalogRecord>& records, DownloadOutcome* out) {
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
  // The file replaces an earlier one only once it holds a record.
  auto write = [&](size_t number, const DatalogRecord& record) {
    return file_.WriteRecord(uint32_t(number), record) && (file_.Published() || file_.Publish());
  };
  const size_t put = WriteSmoothed(records, write, keepAlive);
  const bool flushed = file_.Flush();
  out->written = file_.RecordsOnDisk();
  if (put != out->received || !flushed) {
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
