// The logic of the Download page: query the receiver's datalog, download it
// into a datalog text file, delete it. Each of the three is a request to the
// link's owner; the download is a long one that looks at its stop flag
// between records and finishes its file itself, so that a window that goes
// away never waits for it. The logic reaches its window only through the
// page contracts, gets the job's reports on the page's thread through its
// page::IUiPoster, and is driven alike by the Qt page, the command line and
// the tests.
#pragma once

#include <page/page_controls.h>
#include <page/ui_poster.h>
#include <datalog/download_job.h>
#include <datalog/log_fingerprint.h>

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
using page::MessageKind;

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

  CDownload(connection::CConnectionManager& manager, page::IUiPoster& poster, IWaitDialog& wait);
  // Lets a running job go (LetGo).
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
  // The window is going away: a running job is told to stop, and finishes
  // its file ("Download is interrupted") and the port speed on the link's
  // owner without any message; nothing is posted to the page any more.
  // Returns at once.
  void LetGo();
  // The same, then waits for the job's end (command line, tests).
  void StopAndWait();
  // Whether the page may be left; says why not when a download runs.
  bool CanLeavePage();
  // A download, or a command of the page, holds the link: the page stays.
  bool Downloading() const;

  // ---- Hooks ----
  // Shows the Processing page after a download; false when there is none.
  void SetShowProcessingPage(std::function<bool()> show) { showProcessing_ = std::move(show); }
  // Called on the page's thread with each progress report.
  void SetProgressObserver(std::function<void(int percent, uint32_t received)> observer) {
    progressObserver_ = std::move(observer);
  }
  // The PC's local time for the file header.
  void SetClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }
  // Seconds on a steady clock, for the transfer's pace.
  void SetSteadyClock(std::function<double()> clock) { steady_ = std::move(clock); }
  // kAskResume by default; kAlwaysResume refuses any file it cannot continue.
  void SetResumeChoice(ResumeChoice choice) { resumeChoice_ = choice; }

  // ---- State ----
  // From Start until the job's end was handled (or the job was let go).
  bool JobRunning() const { return transfer_ != nullptr; }
  uint32_t RecordedNumber() const { return recorded_; }
  // Whether the counts come from a query of the receiver connected now.
  bool CountsKnown() const;
  float RemainingSpace() const { return remaining_; }
  uint32_t Received() const { return outcome_.received; }
  uint32_t Written() const { return outcome_.written; }
  bool Complete() const { return outcome_.complete; }
  int Progress() const { return progress_; }
  const DownloadOutcome& Outcome() const { return outcome_; }
  // The pace of the running transfer, as the page shows it.
  const std::string& PaceLine() const { return paceText_; }

 private:
  struct Transfer;
  int ReadControls();
  // The query's result, on the page's thread: goes on with the mode.
  int Queried(uint32_t result, uint32_t records, float share);
  int StartTransfer();
  // The plan of a download: a resumed file, only new records, or the whole
  // log. False when Start must end here (a refused resume, nothing to do).
  bool PlanTransfer(DownloadPlan* plan);
  void SaveFingerprintAfter();
  int Delete();
  void ApplyEnableRules();
  int Deleted(uint32_t result);
  void ShowCounts();
  // The page's message boxes, each with the icon of its nature.
  void Show(const char* text, page::MessageKind kind);
  void ShowText(const std::string& text, page::MessageKind kind);
  // The closing message: the count of a complete download, or what was
  // written of an interrupted one, and why.
  void ShowOutcome();
  bool Ask(const char* text);
  // On the owner's thread, at the job's end.
  static void EndFile(Transfer& transfer, DownloadOutcome* outcome);
  static bool RestoreSpeed(connection::CConnectionManager& manager, Transfer& transfer);

  connection::CConnectionManager& manager_;
  page::IUiPoster& poster_;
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
  uint32_t countsOf_ = 0;  // the connection the counts were queried on; 0 none
  bool deleteAfter_ = false;

  DownloadOutcome outcome_;
  bool published_ = false;  // the file was put in place
  bool querying_ = false;
  bool stopped_ = false;  // the user's Stop: no delete after it
  // Shared with the job on the owner's thread, which keeps it while it runs.
  std::shared_ptr<Transfer> transfer_;

  std::function<bool()> showProcessing_;
  std::function<void(int, uint32_t)> progressObserver_;
  std::function<std::tm()> clock_;
  std::function<double()> steady_;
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
