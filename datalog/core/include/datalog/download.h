// The logic of the Download page: query the receiver's datalog, download it
// into a datalog text file on a job thread, delete it. It reaches its window
// only through the page contracts, posts the job's reports to the page's
// thread through IPagePoster, and is driven alike by the Qt page, the
// command line and the tests.
#pragma once

#include <page/page_controls.h>
#include <datalog/download_job.h>
#include <datalog/log_fingerprint.h>
#include <datalog/job_thread.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace connection {
class CConnectionManager;
}

namespace datalog {

using page::IControl;
using page::IPage;

// Runs work later on the page's thread, in the order posted. Thread-safe.
class IPagePoster {
 public:
  virtual ~IPagePoster() = default;
  virtual void Post(std::function<void()> work) = 0;
};

// The modal "Write datalogs to file" dialog ("Waiting ...", no buttons).
// Both calls come on the page's thread; Show must not wait for Close.
class IWaitDialog {
 public:
  virtual ~IWaitDialog() = default;
  virtual void Show() = 0;
  virtual void Close() = 0;
};

inline constexpr uint32_t kTransferBaud = 57600;

// "92.9 rec/s  07:36 left": the records per second of `done` records in
// `seconds`, and the time the `left` ones take at that rate ("--:--" until
// there is a rate, and when more came than were announced: `left` below 0).
std::string PaceText(uint32_t done, long long left, double seconds);

class CDownload {
 public:
  enum ControlId : int {
    kIdMode = 1040,
    kIdFileName = 1024,
    kIdBrowse = 1034,
    kIdProgress = 1015,
    kIdPercent = 1011,
    kIdRecorded = 1053,
    kIdRemaining = 1013,
    kIdProcessAfter = 1043,
    kIdStart = 1044,
    kIdStop = 1045,
    kIdPace = 1016,  // records per second and time left, beside the progress bar
  };
  enum Mode : int {
    kDownloadDelete = 0,
    kDownloadOnly = 1,
    kDeleteOnly = 2,
    kQueryInfo = 3,
    kDownloadNew = 4,  // only the records since the last complete download
  };
  // What Start does with a chosen file that is an interrupted download of
  // the connected receiver.
  enum ResumeChoice { kAskResume, kAlwaysResume, kNeverResume };

  static const std::vector<int>& ControlIds();

  CDownload(connection::CConnectionManager& manager, IPagePoster& poster, IWaitDialog& wait);
  // Stops a running job and waits for its end.
  ~CDownload();
  CDownload(const CDownload&) = delete;
  CDownload& operator=(const CDownload&) = delete;

  // ---- The page's operations, 1 on success, 0 on failure ----
  int Create(IPage* page);
  int UpdateUI();
  // `chosen` is the path the Save-As dialog gave (empty when cancelled).
  int ChooseSavedFileName(const std::string& chosen);
  int StartDownload();
  int DownloadThreadExit();
  int DownloadProgress(int percent);
  int WaitForWriteLog();
  int SetFileName(const std::string& path);
  // The Stop button.
  int Stop();
  // The sheet's stop-and-wait when it closes: stops a running job, waits
  // for its end, and finishes the file (trailer, close) and the port speed
  // without any message, since the window is going away.
  void StopAndWait();
  // Whether the page may be left; says why not when a download runs.
  bool CanLeavePage();

  // ---- Hooks ----
  // Shows the Processing page after a download; false when there is none.
  void SetShowProcessingPage(std::function<bool()> show) { showProcessing_ = std::move(show); }
  // Called on the page's thread with each progress report.
  void SetProgressObserver(std::function<void(int percent, uint32_t received)> observer) {
    progressObserver_ = std::move(observer);
  }
  // Runs a link command of the page's own thread (the query, the delete) and
  // gives its result. The window runs it on a worker while it keeps
  // painting; unset, the command runs in place.
  using LinkRunner = std::function<uint32_t(const std::function<uint32_t()>& command)>;
  void SetLinkRunner(LinkRunner runner) { linkRunner_ = std::move(runner); }
  // The PC's local time for the file header.
  void SetClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }
  // Seconds on a steady clock, for the transfer's pace.
  void SetSteadyClock(std::function<double()> clock) { steady_ = std::move(clock); }
  // kAskResume by default; kAlwaysResume refuses any file it cannot continue.
  void SetResumeChoice(ResumeChoice choice) { resumeChoice_ = choice; }

  // ---- State ----
  bool JobRunning() const { return job_ != nullptr; }
  uint32_t RecordedNumber() const { return recorded_; }
  float RemainingSpace() const { return remaining_; }
  uint32_t Received() const { return outcome_.received; }
  uint32_t Written() const { return outcome_.written; }
  bool Complete() const { return outcome_.complete; }
  int Progress() const { return progress_; }
  const DownloadOutcome& Outcome() const { return outcome_; }
  // The pace of the running transfer, as the page shows it.
  const std::string& PaceLine() const { return paceText_; }

 private:
  int ReadControls();
  int Query();
  int StartTransfer();
  // The plan of a download: a resumed file, only new records, or the whole
  // log. False when Start must end here (a refused resume, nothing to do).
  bool PlanTransfer(DownloadPlan* plan);
  void SaveFingerprintAfter();
  int Delete();
  void ApplyEnableRules();
  void ShowCounts();
  void Show(const char* text);
  void ShowText(const std::string& text,
                page::MessageKind kind = page::MessageKind::kInformation);
  // The closing message: the count of a complete download, or what was
  // written of an interrupted one, and why.
  void ShowOutcome();
  bool Ask(const char* text);
  void EndFile();
  void RestoreSpeed(bool quiet);
  // A link command from the page's thread, with the battery poll kept off
  // the link while it runs.
  uint32_t RunLinkCommand(const std::function<uint32_t()>& command);

  connection::CConnectionManager& manager_;
  IPagePoster& poster_;
  IWaitDialog& wait_;
  IPage* page_ = nullptr;
  IControl* mode_ = nullptr;
  IControl* fileName_ = nullptr;
  IControl* browse_ = nullptr;
  IControl* progressBar_ = nullptr;
  IControl* percent_ = nullptr;
  IControl* recordedText_ = nullptr;
  IControl* remainingText_ = nullptr;
  IControl* processAfter_ = nullptr;
  IControl* start_ = nullptr;
  IControl* stop_ = nullptr;
  IControl* pace_ = nullptr;

  int modeIndex_ = kDownloadDelete;
  std::string fileNameText_;
  int progress_ = 0;
  int processAfterFlag_ = 1;
  uint32_t recorded_ = 0;
  float remaining_ = 0.0f;
  bool deleteAfter_ = false;
  uint32_t previousBaud_ = kTransferBaud;

  DatalogTextFile file_;
  DownloadOutcome outcome_;
  DownloadOutcome finalOutcome_;  // written by the job before it ends; read after the join
  bool exitPending_ = false;      // the job's end is not yet handled
  bool published_ = false;        // the file was put in place
  std::atomic<bool> stopFlag_{false};
  std::atomic<bool> writerDone_{false};
  std::unique_ptr<CJobThread> job_;

  std::function<bool()> showProcessing_;
  std::function<void(int, uint32_t)> progressObserver_;
  std::function<std::tm()> clock_;
  std::function<double()> steady_;
  LinkRunner linkRunner_;
  ResumeChoice resumeChoice_ = kAskResume;
  DownloadPlan::Kind planKind_ = DownloadPlan::kWhole;
  std::string planNote_;      // why a download of new records read the whole log
  std::optional<LogFingerprint> fingerprint_;
  std::string startTime_;     // the PC's time at Start, for the fingerprint
  std::string paceText_;
  double paceStart_ = 0;
  uint32_t paceFrom_ = 0;
  bool paceStarted_ = false;
};

}  // namespace datalog
