#include <datalog/download.h>

#include <datalog/download_texts.h>
#include <datalog/last_file.h>

#include <connection/device_name.h>
#include <connection/connection_manager.h>
#include <link/cmd_msg.h>
#include <plat/trace.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace datalog {
namespace {

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string Printf(const char* format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string PercentText(int percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %c", percent, '%');
  return text;
}

std::string RemainingText(float share) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %c", double(share) * 100.0, '%');
  return text;
}

bool EndsWithTxt(const std::string& path) {
  if (path.size() < 4) return false;
  const std::string tail = path.substr(path.size() - 4);
  return tail[0] == '.' && std::tolower((unsigned char)tail[1]) == 't' &&
         std::tolower((unsigned char)tail[2]) == 'x' && std::tolower((unsigned char)tail[3]) == 't';
}

// The datalog text file's name: ".txt" is added when missing, so that the
// Processing page's "*.txt" list shows the file. A name that is there and
// is no plain file (a device, a pipe) is meant as it is.
std::string WithTxtExtension(const std::string& path) {
  if (EndsWithTxt(path)) return path;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return path;
  return path + ".txt";
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string PaceText(uint32_t done, long long left, double seconds) {
  const double rate = seconds > 0 ? done / seconds : 0.0;
  char time[32] = "--:--";
  if (rate > 0 && left >= 0) {
    const long s = long(left / rate + 0.5);
    std::snprintf(time, sizeof time, "%02ld:%02ld", s / 60, s % 60);
  }
  char line[96];
  std::snprintf(line, sizeof line, "%.1f rec/s  %s left", rate, time);
  return line;
}

// What the page and the job share while the job runs on the link's owner.
// The job keeps it alive; the page lets go of it when its window goes.
struct CDownload::Transfer {
  DatalogTextFile file;
  std::atomic<bool> stop{false};
  std::atomic<bool> writerDone{false};
  uint32_t previousBaud = kTransferBaud;
  DownloadPlan::Kind planKind = DownloadPlan::kWhole;
  bool published = false;     // the file was put in place
  DownloadOutcome outcome;    // the job's, once it has ended
  int switchFailedPort = 0;   // the port could not be set to the transfer speed
  int restoreFailedPort = 0;  // nor back to its own

  // Posts to the page until it lets go; afterwards nothing more arrives.
  void Post(std::function<void()> call) {
    std::lock_guard<std::mutex> hold(lock);
    if (poster) poster->Post(std::move(call));
  }
  void LetGo() {
    stop = true;
    std::lock_guard<std::mutex> hold(lock);
    poster = nullptr;
  }
  void Ended() {
    {
      std::lock_guard<std::mutex> hold(lock);
      ended = true;
    }
    endedWake.notify_all();
  }
  void WaitForEnd() {
    std::unique_lock<std::mutex> hold(lock);
    endedWake.wait(hold, [this] { return ended; });
  }

  std::mutex lock;
  std::condition_variable endedWake;
  page::IUiPoster* poster = nullptr;
  bool ended = false;
};

const std::vector<int>& CDownload::ControlIds() {
  static const std::vector<int> ids = {kIdMode,     kIdFileName,  kIdBrowse,       kIdProgress,
                                       kIdPercent,  kIdRecorded,  kIdRemaining,    kIdProcessAfter,
                                       kIdStart,    kIdStop,      kIdPace};
  return ids;
}

CDownload::CDownload(connection::CConnectionManager& manager, page::IUiPoster& poster,
                     IWaitDialog& wait)
    : manager_(manager), poster_(poster), wait_(wait), clock_(LocalNow), steady_(SteadySeconds) {}

CDownload::~CDownload() { LetGo(); }

void CDownload::Show(const char* text, page::MessageKind kind) { ShowText(Tr(text), kind); }

void CDownload::ShowText(const std::string& text, page::MessageKind kind) {
  if (page_) page_->Messages().Show(text, kind);
}

bool CDownload::Ask(const char* text) { return page_ && page_->Messages().Ask(Tr(text)); }

int CDownload::Create(IPage* page) {
  if (!page) return 0;
  struct Slot {
    int id;
    IControl** control;
  };
  const Slot slots[] = {{kIdMode, &mode_},         {kIdFileName, &fileName_},
                        {kIdBrowse, &browse_},     {kIdProgress, &progressBar_},
                        {kIdPercent, &percent_},   {kIdRecorded, &recordedText_},
                        {kIdRemaining, &remainingText_}, {kIdProcessAfter, &processAfter_},
                        {kIdStart, &start_},       {kIdStop, &stop_},
                        {kIdPace, &pace_}};
  for (const Slot& slot : slots) {
    *slot.control = page->Control(slot.id);
    if (!*slot.control) return 0;
  }
  page_ = page;
  // The progress bar's range is 0..100 by construction of the page.
  while (mode_->Count() > 0) mode_->DeleteItem(0);
  for (const char* text : {kTextModeDownloadDelete, kTextModeDownloadOnly, kTextModeDeleteOnly,
                           kTextModeQuery, kTextModeDownloadNew})
    mode_->AddItem(Tr(text));
  return UpdateUI();
}

bool CDownload::CountsKnown() const {
  return countsOf_ != 0 && manager_.IsConnected() && countsOf_ == manager_.ConnectionSerial();
}

// Counts that no query of the receiver connected now gave are not shown:
// "0.00 %" would read as a full memory.
void CDownload::ShowCounts() {
  const bool known = CountsKnown();
  recordedText_->SetText(known ? Printf("%d", int(recorded_)) : std::string());
  remainingText_->SetText(known ? RemainingText(remaining_) : std::string());
}

int CDownload::UpdateUI() {
  if (!page_) return 0;
  mode_->SetSelection(modeIndex_);
  fileName_->SetText(fileNameText_);
  progressBar_->SetText(std::to_string(progress_));
  percent_->SetText(PercentText(progress_));
  ShowCounts();
  processAfter_->SetChecked(processAfterFlag_);
  ApplyEnableRules();
  return 1;
}

void CDownload::ApplyEnableRules() {
  if (!page_) return;
  const bool running = Downloading();
  for (IControl* c : {mode_, fileName_, browse_, processAfter_}) c->Enable(!running);
  const bool connected = manager_.IsConnected();
  start_->Enable(connected && !running);
  stop_->Enable(connected && running);
}

int CDownload::ChooseSavedFileName(const std::string& chosen) {
  if (!page_) return 0;
  if (chosen.empty()) return 1;  // the dialog was cancelled
  fileNameText_ = WithTxtExtension(chosen);
  fileName_->SetText(fileNameText_);
  return 1;
}

int CDownload::SetFileName(const std::string& path) {
  fileNameText_ = path;
  if (fileName_) fileName_->SetText(path);
  return 1;
}

int CDownload::ReadControls() {
  const int selection = mode_->Selection();
  modeIndex_ = selection >= kDownloadDelete && selection <= kDownloadNew ? selection : kDownloadDelete;
  fileNameText_ = fileName_->Text();
  processAfterFlag_ = processAfter_->Checked();
  return 1;
}

int CDownload::StartDownload() {
  if (!page_ || JobRunning() || manager_.DownloadActive() || querying_) return 0;
  ReadControls();
  struct Info {
    uint32_t result = 1;
    uint32_t records = 0;
    float share = 0.0f;
  };
  auto info = std::make_shared<Info>();
  auto given = std::make_shared<int>(1);
  querying_ = true;
  connection::CConnectionManager& manager = manager_;
  manager_.Owner().Run(
      connection::JobKind::kUser,
      [&manager, info] { info->result = manager.m_CMDMsg.GetDatalogInfo(&info->records, &info->share); },
      [this, info, given] {
        querying_ = false;
        *given = Queried(info->result, info->records, info->share);
      });
  return *given;
}

int CDownload::Queried(uint32_t result, uint32_t records, float share) {
  if (result != kResultOk) {
    Show(kTextInfoFailed, page::MessageKind::kError);
    return 0;
  }
  recorded_ = records;
  remaining_ = share;
  countsOf_ = manager_.ConnectionSerial();
  if (recorded_ == 0)
    Show(kTextNoDataRecord, page::MessageKind::kWarning);  // nothing to download
  else if (modeIndex_ == kQueryInfo)
    Show(kTextSuccessful, page::MessageKind::kInformation);
  UpdateUI();
  if (recorded_ == 0) return 1;
  switch (modeIndex_) {
    case kDownloadDelete:
      deleteAfter_ = true;
      return StartTransfer();
    case kDownloadOnly:
      deleteAfter_ = false;
      return StartTransfer();
    case kDownloadNew:
      deleteAfter_ = false;
      return StartTransfer();
    case kDeleteOnly:
      return Delete();
    default:
      return 1;
  }
}

int CDownload::StartTransfer() {
  const std::tm now = clock_();
  if (fileNameText_.empty()) {
    Show(kTextInputFileName, page::MessageKind::kWarning);
    return 0;
  }
  // A typed name gets its extension as a chosen one does.
  fileNameText_ = WithTxtExtension(fileNameText_);
  fileName_->SetText(fileNameText_);
  DownloadPlan plan;
  if (!PlanTransfer(&plan)) return 0;
  auto transfer = std::make_shared<Transfer>();
  transfer->poster = &poster_;
  transfer->planKind = plan.kind;
  if (!transfer->file.Open(fileNameText_)) {
    Show(kTextOpenFileFailed, page::MessageKind::kError);
    return 0;
  }
  SetLastDatalogFileName(fileNameText_);
  startTime_ = FingerprintTime(now);
  // A resumed file keeps its own header: the job writes it.
  if (plan.kind != DownloadPlan::kResume && !transfer->file.WriteHeader(now, manager_.DeviceName(), recorded_)) {
    const int error = transfer->file.WriteError();
    transfer->file.Close();
    if (error)
      ShowText(FillIn(Tr(kTextWriteFailedBecause), {std::strerror(error)}), page::MessageKind::kError);
    else
      Show(kTextOpenFileFailed, page::MessageKind::kError);
    return 0;
  }

  outcome_ = {};
  planKind_ = plan.kind;
  paceStarted_ = false;
  paceText_.clear();
  if (pace_) pace_->SetText("");
  progress_ = 0;
  stopped_ = false;
  manager_.SetDownloadActive(true);
  transfer_ = transfer;
  // The job's reports; each only posts to the page, and nothing once the
  // page has let go.
  Transfer* t = transfer.get();
  DownloadEvents events;
  events.progress = [this, t](int percent, uint32_t received) {
    t->Post([this, percent, received] {
      if (!DownloadProgress(percent)) plat::Trace("m_Download.DownloadProgress Error");
      // The pace counts from the first record of this transfer, wherever in
      // the log it starts.
      const double now = steady_();
      if (!paceStarted_) {
        paceStarted_ = true;
        paceStart_ = now;
        paceFrom_ = received;
      } else {
        paceText_ = PaceText(received - paceFrom_, (long long)recorded_ - received, now - paceStart_);
        if (pace_) pace_->SetText(paceText_);
      }
      if (progressObserver_) progressObserver_(percent, received);
    });
  };
  events.showWait = [this, t] {
    t->Post([this] {
      if (!WaitForWriteLog()) plat::Trace("m_Download.WaitForWriteLog Error");
    });
  };
  events.closeWait = [this, t] {
    t->writerDone = true;
    t->Post([this] { wait_.Close(); });
  };
  // A long request: the owner runs nothing else until the file is done, so
  // the battery poll and the pages' commands wait their turn.
  connection::CConnectionManager& manager = manager_;
  manager_.Owner().Post([this, &manager, transfer, events = std::move(events),
                         firmware = manager_.FirmwareVersion(), recorded = recorded_,
                         plan = std::move(plan)]() mutable {
    FramedLink& link = manager.Link();
    DownloadOutcome out;
    if (link.BaudRate() < kTransferBaud) {
      const uint32_t baud = link.BaudRate();
      const int port = link.PortNumber();
      if (link.OpenPort(kTransferBaud, port) != 0)
        transfer->switchFailedPort = port;
      else
        transfer->previousBaud = baud;
    }
    if (transfer->switchFailedPort == 0) {
      DownloadJob job(manager.m_CMDMsg, firmware, recorded, transfer->file, transfer->stop, events,
                      std::move(plan));
      out = job.Run(nullptr);
      EndFile(*transfer, &out);
    } else {
      transfer->file.Close();
    }
    if (!RestoreSpeed(manager, *transfer)) transfer->restoreFailedPort = link.PortNumber();
    manager.SetDownloadActive(false);
    transfer->outcome = out;
    Transfer* ended = transfer.get();
    transfer->Post([this, ended, out] {
      if (transfer_.get() != ended) return;
      outcome_ = out;
      if (!DownloadThreadExit()) plat::Trace("m_Download.DownloadThreadExit Error");
    });
    transfer->Ended();
  });
  ApplyEnableRules();
  return 1;
}

int CDownload::DownloadProgress(int percent) {
  progress_ = percent;
  if (!page_) return 0;
  percent_->SetText(PercentText(percent));
  progressBar_->SetText(std::to_string(percent));
  return 1;
}


int CDownload::WaitForWriteLog() {
  // The writer may be done before this message is handled: then there is
  // nothing to wait for, and a dialog shown now would never be closed.
  if (transfer_ && !transfer_->writerDone.load()) wait_.Show();
  return 1;
}

void CDownload::EndFile(Transfer& transfer, DownloadOutcome* outcome) {
  if (!transfer.file.IsOpen()) return;
  // Without a record the new file was never put in place: closing removes
  // it, and an earlier file of that name stays as it was.
  transfer.published = transfer.file.Published();
  const bool trailer = transfer.published && transfer.file.WriteTrailer(outcome->written, outcome->complete);
  const bool closed = transfer.file.Close();
  if (!closed) plat::Trace("CDownload: close file error");
  // A file that did not reach the disk whole is not a complete download:
  // the receiver's log must then stay where it is.
  // New records asked for and none there: no file is the right outcome.
  const bool nothingNew = transfer.planKind == DownloadPlan::kNew && outcome->complete && !outcome->mismatch &&
                          outcome->written == 0 && !transfer.published;
  if ((!trailer && !nothingNew) || !closed) {
    outcome->complete = false;
    if (!outcome->writeError) outcome->writeError = transfer.file.WriteError();
  }
}

void CDownload::ShowOutcome() {
  using page::MessageKind;
  if (outcome_.refused) {
    const std::string text =
        outcome_.differsAt == 0
            ? FillIn(Tr(kTextResumeLogShorter), {fileNameText_})
            : FillIn(Tr(kTextResumeLogChanged), {fileNameText_, std::to_string(outcome_.differsAt)});
    ShowText(text, MessageKind::kWarning);
    return;
  }
  // Why a download of new records read the whole log, in one line first.
  std::string note = planNote_;
  if (outcome_.mismatch)
    note = outcome_.differsAt == 0 ? Tr(kTextNewShorter)
                                   : FillIn(Tr(kTextNewDiffers), {std::to_string(outcome_.differsAt)});
  if (!note.empty()) note += "\n";
  if (outcome_.complete && planKind_ == DownloadPlan::kNew && !outcome_.mismatch &&
      outcome_.written == 0 && fingerprint_) {
    ShowText(note + FillIn(Tr(kTextNoNewRecords), {fingerprint_->when}), MessageKind::kInformation);
    return;
  }
  if (outcome_.complete) {
    ShowText(note + Printf(Tr(kTextDownloaded).c_str(), int(outcome_.written)), MessageKind::kInformation);
    return;
  }
  std::string text = note;
  if (outcome_.writeError) text = FillIn(Tr(kTextWriteFailedBecause), {std::strerror(outcome_.writeError)}) + "\n";
  if (!published_) {
    text += FillIn(Tr(kTextDownloadNothing), {fileNameText_});
  } else {
    // What the receiver holds: its count, or more when it sent more.
    const uint32_t holds = std::max(recorded_, outcome_.received);
    text += FillIn(Tr(kTextDownloadInterrupted),
                   {std::to_string(outcome_.written), std::to_string(holds), fileNameText_});
  }
  // Cut short by the disk or the receiver: a failure. Stopped by the user:
  // a warning, since the file does not hold the whole log.
  ShowText(text, outcome_.writeError || !stopped_ ? MessageKind::kError : MessageKind::kWarning);
}

bool CDownload::RestoreSpeed(connection::CConnectionManager& manager, Transfer& transfer) {
  if (transfer.previousBaud == kTransferBaud) return true;
  FramedLink& link = manager.Link();
  const uint32_t baud = transfer.previousBaud;
  transfer.previousBaud = kTransferBaud;
  return link.OpenPort(baud, link.PortNumber()) == 0;
}

int CDownload::DownloadThreadExit() {
  if (!transfer_) return 1;  // already let go
  std::shared_ptr<Transfer> transfer = std::move(transfer_);
  transfer_.reset();
  if (transfer->switchFailedPort != 0) {
    ShowText(connection::FailedToOpenText(transfer->switchFailedPort), page::MessageKind::kError);
    ApplyEnableRules();
    return 0;
  }
  int result = 1;
  if (transfer->restoreFailedPort != 0) {
    ShowText(connection::FailedToOpenText(transfer->restoreFailedPort), page::MessageKind::kError);
    result = 0;
  }
  published_ = transfer->published;
  SaveFingerprintAfter();
  if (outcome_.complete && deleteAfter_ && !stopped_) Delete();
  // The page shows the download over before the closing message: behind
  // the box nothing looks as if it still ran.
  progress_ = 0;
  DownloadProgress(0);
  // The pace belongs to the transfer: no time left once it is over.
  paceText_.clear();
  if (pace_) pace_->SetText("");
  if (progressObserver_) progressObserver_(0, outcome_.received);
  if (!(processAfterFlag_ && showProcessing_ && showProcessing_())) ApplyEnableRules();
  ShowOutcome();
  return result;
}

int CDownload::Delete() {
  if (!Ask(kTextDeleteAll) || recorded_ == 0) return 1;
  auto result = std::make_shared<uint32_t>(1);
  auto given = std::make_shared<int>(1);
  connection::CConnectionManager& manager = manager_;
  manager_.Owner().Run(
      connection::JobKind::kUser, [&manager, result] { *result = manager.m_CMDMsg.DeleteDatalogs(); },
      [this, result, given] { *given = Deleted(*result); });
  return *given;
}

int CDownload::Deleted(uint32_t result) {
  if (result != kResultOk) {
    if (modeIndex_ == kDeleteOnly) Show(kTextDeleteFailed, page::MessageKind::kError);
    return 0;
  }
  recorded_ = 0;
  remaining_ = 1.0f;
  // An empty log: at the next download of new data everything is new.
  LogFingerprint empty;
  empty.deviceName = manager_.DeviceName();
  empty.firmware = manager_.FirmwareVersion();
  empty.when = FingerprintTime(clock_());
  if (!SaveFingerprint(empty)) plat::Trace("CDownload: fingerprint not saved");
  if (page_) ShowCounts();
  if (modeIndex_ == kDeleteOnly) Show(kTextSuccessful, page::MessageKind::kInformation);
  return 1;
}

int CDownload::Stop() {
  if (!page_) return 0;
  stopped_ = true;
  if (transfer_) transfer_->stop = true;
  return 1;
}

void CDownload::LetGo() {
  if (!transfer_) return;
  transfer_->LetGo();
  transfer_.reset();
}

void CDownload::StopAndWait() {
  std::shared_ptr<Transfer> transfer = transfer_;
  LetGo();
  if (!transfer) return;
  transfer->WaitForEnd();
  // The end was not posted to the page: its counts are taken here.
  outcome_ = transfer->outcome;
  published_ = transfer->published;
  SaveFingerprintAfter();
}

bool CDownload::Downloading() const { return manager_.DownloadActive() || JobRunning(); }

bool CDownload::CanLeavePage() {
  if (!Downloading()) return true;
  Show(kTextStopFirst, page::MessageKind::kWarning);
  return false;
}

}  // namespace datalog
