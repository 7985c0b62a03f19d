// Downloads that continue an earlier one, against the simulated receiver
// paced at the line rate:
//   new     a 65 536-record log with 100 records after the last download:
//           Start to the closed file, beside the whole log at the rate
//           measured in the same run on a 1 000-record download
//   resume  the same log's download interrupted at 50 %: blocks that cross
//           the line to complete it (unpaced), and the result against the
//           whole log's download
// Usage: download_continue_bench
#include "sim_download.h"

#include <datalog/download_resume.h>
#include <datalog/log_fingerprint.h>
#include <datalog/smoothing.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
using datalog::CDownload;

// A fixed seed of 5, so each rig's log is reproducible from run to run.
sim::ReceiverOptions Options(uint32_t records, bool pace) {
  sim::ReceiverOptions o;
  o.epochMs = 1000;
  o.logRecords = records;
  o.logSeed = 5;
  o.pace = pace;
  return o;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int RunNew(TempRoot& root) {
  double rate = 0;
  {
    // The 1 000-record rig lives in its own scope, so its receiver is gone before the large one
    // starts.
    simdownload::Rig rig(Options(1000, true));
    if (!rig.ok) return 1;
    const auto t0 = Clock::now();
    if (!rig.Download(CDownload::kDownloadOnly, (root.path() / "w.txt").string(), std::chrono::seconds(60)))
      return 1;
    // For example, 1000 records in 10.8 s give 92.6 records/s.
    rate = 1000 / Seconds(t0);
  }
  simdownload::Rig rig(Options(65536, true));
  if (!rig.ok) return 1;
  const auto log = rig.receiver.Datalog();
  datalog::LogFingerprint f;
  f.deviceName = rig.manager.DeviceName();
  f.firmware = rig.manager.FirmwareVersion();
  // The saved fingerprint says an earlier download ended after 65 436 records, with log[65435] as
  // its last, so 65 536 - 65 436 = 100 records are new.
  f.count = 65436;
  const auto bytes = sim::EncodeLogRecord(log[65435]);
  std::copy(bytes.begin(), bytes.end(), f.last.begin());
  f.when = "2026-05-02 10:00:00";
  if (!datalog::SaveFingerprint(f)) return 1;
  const std::string path = (root.path() / "new.txt").string();
  // Counters are read before and after, so only this download's blocks are counted.
  const auto before = rig.receiver.DatalogTransferCounters();
  const auto t0 = Clock::now();
  if (!rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120))) return 1;
  const double took = Seconds(t0);
  const auto blocks = rig.receiver.DatalogTransferCounters().blocksSent - before.blocksSent;
  const size_t records = simdownload::RecordBlocks(simdownload::ReadAll(path)).size();
  // For example, 65 536 / 92.6 records/s comes to about 708 s for the whole log.
  const double whole = 65536 / rate;
  std::printf("new: %zu new records in %.2f s (%u blocks sent); whole log at the measured %.1f rec/s: %.0f s; "
              "ratio %.4f\n",
              records, took, blocks, rate, whole, took / whole);
  // Passes only with exactly the 100 new records and a complete download.
  return records == 100 && rig.download.Complete() ? 0 : 1;
}

int RunResume(TempRoot& root) {
  // Unpaced, so the resume measures blocks sent, not line time.
  simdownload::Rig rig(Options(65536, false));
  if (!rig.ok) return 1;
  const auto log = rig.receiver.Datalog();
  const std::string path = (root.path() / "resume.txt").string();
  {
    std::vector<datalog::DatalogRecord> raw;
    // The first half of the log, 32 768 records, converted to the file's record form.
    for (size_t i = 0; i < 32768; ++i) raw.push_back(simdownload::FromSim(log[i]));
    datalog::DatalogTextFile f;
    std::tm t{};
    // tm_year counts years from 1900; every other field stays zero.
    t.tm_year = 126;
    // The header is written for all 65 536 records, then the count is rewritten to 32 768 and the
    // trailer is written with false, leaving a file of half the log.
    if (!f.Open(path) || !f.WriteHeader(t, rig.manager.DeviceName(), 65536)) return 1;
    datalog::WriteSmoothed(raw, [&](size_t n, const datalog::DatalogRecord& r) { return f.WriteRecord(uint32_t(n), r); });
    if (!f.Publish() || !f.RewriteCount(32768) || !f.WriteTrailer(32768, false) || !f.Close()) return 1;
  }
  // Resume is chosen up front, so the download continues this file without asking.
  rig.download.SetResumeChoice(CDownload::kAlwaysResume);
  const auto before = rig.receiver.DatalogTransferCounters();
  const auto t0 = Clock::now();
  if (!rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(600))) return 1;
  const double took = Seconds(t0);
  const auto blocks = rig.receiver.DatalogTransferCounters().blocksSent - before.blocksSent;
  const std::string differs = simdownload::CompareWithLog(simdownload::ReadAll(path), log);
  // Blocks beyond the 32 768 missing records show how many were sent more than once.
  std::printf("resume at 50%%: %u blocks sent for the other %u records (+%u), %.1f s unpaced; "
              "against the whole log's download: %s\n",
              blocks, 65536 - 32768, blocks - (65536 - 32768), took, differs.empty() ? "equal" : differs.c_str());
  return differs.empty() ? 0 : 1;
}

}  // namespace

int main() {
  TempRoot root;
  const int a = RunNew(root);
  const int b = RunResume(root);
  // Both runs always happen; the exit status is 1 if either failed.
  return a || b;
}
