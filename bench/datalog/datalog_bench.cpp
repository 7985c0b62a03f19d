// The download against the simulated receiver, three ways:
//   paced   a 10 000-record download paced at 57600 baud: records per second
//           beside the line-rate limit (62-byte frames: 5760 / 62 = 92.9/s)
//   write   a 65 536-record log: the time from the last block to the closed
//           file (the writing phase users wait through)
//   faults  many downloads with random transfer faults, each file compared
//           record by record with the receiver's log
// Usage: datalog_bench [paced|write|faults|all] [downloads for faults]
#include "sim_download.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using datalog::CDownload;

// One record per frame, so this is the ceiling against which the measured rates are given as
// percentages.
constexpr double kLineRecordsPerSecond = 5760.0 / 62.0;

// The seed fixes the log's contents, so the same records and seed reproduce the same log; `pace`
// selects line-rate pacing.
sim::ReceiverOptions Options(uint32_t records, bool pace, uint32_t seed = 1) {
  sim::ReceiverOptions o;
  o.epochMs = 1000;
  o.logRecords = records;
  o.logSeed = seed;
  o.pace = pace;
  o.firmware = "3.13.1.56";
  return o;
}

// Notes when the job posts each report (on the job's thread, as it happens).
class TimedQueue : public simdownload::Queue {
 public:
  // The time is taken on the posting thread before the work is queued; `first` is set once, `last`
  // on every post.
  void Post(std::function<void()> work) override {
    const auto now = Clock::now();
    if (!first) first = now;
    last = now;
    simdownload::Queue::Post(std::move(work));
  }
  // Empty until the first post; the paced measurement dereferences it, so it relies on at least
  // one post having come.
  std::optional<Clock::time_point> first;
  Clock::time_point last;
};

struct TimedRig {
  // The && chain stops at the first failing step, leaving ok false. Members are built in
  // declaration order, so the page exists before the download that is given it, and the download
  // is built last from the manager, queue and wait.
  explicit TimedRig(sim::ReceiverOptions o) : receiver(o) {
    ok = receiver.Start() == 0 && plat::MapComPort(8, receiver.DevicePath()) &&
         manager.Connect(8, 57600) == 1 && download.Create(&page) == 1;
  }
  sim::Receiver receiver;
  connection::CConnectionManager manager;
  RecordingMessages boxes;
  page::MemoryPage page{CDownload::ControlIds(), boxes};
  TimedQueue queue;
  simdownload::NoWait wait;
  CDownload download{manager, queue, wait};
  bool ok = false;
};

std::string TempPath(const char* name) {
  return (std::filesystem::path(std::getenv("ORLETTA_ROOT")) / name).string();
}

int Paced() {
  constexpr uint32_t kRecords = 10000;
  TimedRig rig(Options(kRecords, true));
  if (!rig.ok) return std::puts("paced: no receiver"), 1;
  // The last progress post comes with the last record.
  Clock::time_point lastRecord;
  // Only the first 100 % report counts; it reads the time of the latest post as seen when the
  // observer runs.
  rig.download.SetProgressObserver([&](int percent, uint32_t) {
    if (percent == 100 && lastRecord == Clock::time_point{}) lastRecord = rig.queue.last;
  });
  rig.page.At(CDownload::kIdMode)->SetSelection(CDownload::kDownloadOnly);
  rig.page.At(CDownload::kIdFileName)->SetText(TempPath("paced.txt"));
  rig.page.At(CDownload::kIdProcessAfter)->SetChecked(0);
  const auto start = Clock::now();
  if (rig.download.StartDownload() != 1) return std::puts("paced: start failed"), 1;
  // The queue is pumped on this thread until the job stops or 600 s pass.
  rig.queue.PumpUntil([&] { return !rig.download.JobRunning(); }, std::chrono::seconds(600));
  const auto end = Clock::now();
  const auto log = rig.receiver.Datalog();
  // An empty result means every record in the file matches the receiver's log.
  const std::string diff = simdownload::CompareWithLog(simdownload::ReadAll(TempPath("paced.txt")), log);
  const double transfer = std::chrono::duration<double>(lastRecord - *rig.queue.first).count();
  const double whole = std::chrono::duration<double>(end - start).count();
  // The first post comes with the first record: kRecords - 1 records follow it.
  const double rate = (kRecords - 1) / transfer;
  // The whole rate counts every record over Start to the end of pumping, so it includes setup and
  // closing the file.
  const double wholeRate = kRecords / whole;
  std::printf("paced download of %u records at 57600 baud: %s\n", kRecords,
              diff.empty() ? "file matches the log" : diff.c_str());
  std::printf("  transfer  %.1f records/s = %.1f %% of the line-rate limit %.1f records/s\n", rate,
              100.0 * rate / kLineRecordsPerSecond, kLineRecordsPerSecond);
  std::printf("  whole     %.1f records/s = %.1f %% (Start to closed file, %.1f s)\n", wholeRate,
              100.0 * wholeRate / kLineRecordsPerSecond, whole);
  return diff.empty() ? 0 : 1;
}

int Write() {
  constexpr uint32_t kRecords = 65536;
  TimedRig rig(Options(kRecords, false));
  if (!rig.ok) return std::puts("write: no receiver"), 1;
  Clock::time_point lastRecord, closed;
  rig.download.SetProgressObserver([&](int percent, uint32_t received) {
    // Requiring all records makes sure this is the end of the full log, not an earlier 100 %
    // report.
    if (percent == 100 && received == kRecords && lastRecord == Clock::time_point{})
      lastRecord = rig.queue.last;
    // A 0 % report with all records received after the job has stopped is taken as the closed
    // file; a later such report overwrites the time.
    if (percent == 0 && received == kRecords && !rig.download.JobRunning()) closed = Clock::now();
  });
  rig.page.At(CDownload::kIdMode)->SetSelection(CDownload::kDownloadOnly);
  rig.page.At(CDownload::kIdFileName)->SetText(TempPath("full.txt"));
  rig.page.At(CDownload::kIdProcessAfter)->SetChecked(0);
  if (rig.download.StartDownload() != 1) return std::puts("write: start failed"), 1;
  rig.queue.PumpUntil([&] { return !rig.download.JobRunning(); }, std::chrono::seconds(900));
  const auto log = rig.receiver.Datalog();
  const std::string file = simdownload::ReadAll(TempPath("full.txt"));
  const std::string diff = simdownload::CompareWithLog(file, log);
  const double writing = std::chrono::duration<double>(closed - lastRecord).count();
  std::printf("full log of %u records (%.1f MB of text): %s\n", kRecords, file.size() / 1e6,
              diff.empty() ? "file matches the log" : diff.c_str());
  std::printf("  writing phase (last block to closed file): %.3f s (target under 0.5 s)\n", writing);
  return diff.empty() ? 0 : 1;
}

// Each download gets its own rig, log size and seed, so its log and faults differ yet can be
// reproduced.
int Faults(int downloads) {
  int bad = 0;
  uint64_t records = 0, starts = 0, lost = 0, strays = 0, stalls = 0;
  const auto begin = Clock::now();
  for (int i = 1; i <= downloads; ++i) {
    // Sizes range over 300 to 999 records; for example, i = 1 gives 7919 % 700 = 219, so 519
    // records.
    const uint32_t n = 300 + uint32_t(i * 7919 % 700);
    simdownload::Rig rig(Options(n, false, uint32_t(i)));
    if (!rig.ok) {
      std::printf("download %d: no receiver\n", i);
      ++bad;
      continue;
    }
    const auto log = rig.receiver.Datalog();
    sim::RandomTransferFaults faults;
    faults.seed = uint32_t(i);
    faults.perBlock = 0.01;
    // Stalls only on every tenth download.
    faults.stalls = i % 10 == 0;  // a stall costs seconds of real waiting
    rig.receiver.SetRandomTransferFaults(faults);
    const std::string path = TempPath("fault.txt");
    // A download that does not end within 300 s counts as differing, as "did not end".
    const bool ended = rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(300));
    const std::string diff =
        ended ? simdownload::CompareWithLog(simdownload::ReadAll(path), log) : "did not end";
    if (!diff.empty()) {
      ++bad;
      std::printf("download %d (%u records): %s\n", i, n, diff.c_str());
    }
    // A new receiver per download, so these counters cover this download alone and are summed into
    // the totals.
    const auto c = rig.receiver.DatalogTransferCounters();
    records += n;
    starts += c.starts;
    lost += c.lost;
    strays += c.strays;
    stalls += c.stalls;
  }
  const double s = std::chrono::duration<double>(Clock::now() - begin).count();
  std::printf("%d downloads with random transfer faults, %llu records: %d files differ from the log\n",
              downloads, (unsigned long long)records, bad);
  std::printf("  faults: %llu lost blocks, %llu stray blocks, %llu stalls; %llu starts; %.0f s\n",
              (unsigned long long)lost, (unsigned long long)strays, (unsigned long long)stalls,
              (unsigned long long)starts, s);
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "all";
  // Used only by the faults run; 200 downloads by default.
  const int downloads = argc > 2 ? std::atoi(argv[2]) : 200;
  char pattern[] = "/tmp/orletta-bench-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  setenv("ORLETTA_ROOT", root.c_str(), 1);
  int result = 0;
  // Results are OR-ed, so any failing run makes the exit status 1.
  if (what == "write" || what == "all") result |= Write();
  if (what == "faults" || what == "all") result |= Faults(downloads);
  if (what == "paced" || what == "all") result |= Paced();
  // Setting KEEP leaves the temporary folder and its files for inspection.
  if (!std::getenv("KEEP")) std::filesystem::remove_all(root);
  else std::printf("kept %s\n", root.c_str());
  return result;
}
