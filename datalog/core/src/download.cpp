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
#include <cstdio>
#include <cstring>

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

const std::vector<int>& CDownload::ControlIds() {
  static const std::vector<int> ids = {kIdMode,     kIdFileName,  kIdBrowse,       kIdProgress,
                                       kIdPercent,  kIdRecorded,  kIdRemaining,    kIdProcessAfter,
                                       kIdStart,    kIdStop,      kIdPace};
  return ids;
}

CDownload::CDownload(connection::CConnectionManager& manager, IPagePoster& poster,
                     IWaitDialog& wait)
    : manager_(manager), poster_(poster), wait_(wait), clock_(LocalNow), steady_(SteadySeconds) {}

CDownload::~CDownload() { StopAndWait(); }

void CDownload::Show(const char* text) { ShowText(Tr(text)); }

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

void CDownload::ShowCounts() {
  recordedText_->SetText(Printf("%d", int(recorded_)));
  remainingText_->SetText(RemainingText(remaining_));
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
  const bool running = manager_.DownloadActive() || JobRunning();
  for (IControl* c : {mode_, fileName_, browse_, processAfter_}) c->Enable(!running);
  const bool connected = manager_.IsConnected();
  start_->Enable(connected && !running);
  stop_->Enable(connected && running);
}

int CDownload::ChooseSavedFileName(const std::string& chosen) {
  if (!page_) return 0;
  if (chosen.empty()) return 1;  // the dialog was cancelled
  fileNameText_ = EndsWithTxt(chosen) ? chosen : chosen + ".txt";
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

uint32_t CDownload::RunLinkCommand(const std::function<uint32_t()>& command) {
  const bool wasActive = manager_.DownloadActive();
  manager_.SetDownloadActive(true);
  const uint32_t result = linkRunner_ ? linkRunner_(command) : command();
  manager_.SetDownloadActive(wasActive);
  return result;
}

int CDownload::Query() {
  uint32_t records = 0;
  float share = 0.0f;
  if (RunLinkCommand([&] { return manager_.m_CMDMsg.GetDatalogInfo(&records, &share); }) !=
      kResultOk) {
    Show(kTextInfoFailed);
    return 0;
  }
  recorded_ = records;
  remaining_ = share;
  if (recorded_ == 0)
    Show(kTextNoDataRecord);
  else if (modeIndex_ == kQueryInfo)
    Show(kTextSuccessful);
  return 1;
}

int CDownload::StartDownload() {
  if (!page_ || JobRunning() || manager_.DownloadActive()) return 0;
  ReadControls();
  if (!Query()) return 0;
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
    Show(kTextInputFileName);
    return 0;
  }
  DownloadPlan plan;
  if (!PlanTransfer(&plan)) return 0;
  if (!file_.Open(fileNameText_)) {
    Show(kTextOpenFileFailed);
    return 0;
  }
  SetLastDatalogFileName(fileNameText_);
  startTime_ = FingerprintTime(now);
  // A resumed file keeps its own header: the job writes it.
  if (plan.kind != DownloadPlan::kResume && !file_.WriteHeader(now, manager_.DeviceName(), recorded_)) {
    const int error = file_.WriteError();
    file_.Close();
    if (error)
      ShowText(FillIn(Tr(kTextWriteFailedBecause), {std::strerror(error)}), page::MessageKind::kError);
    else
      Show(kTextOpenFileFailed);
    return 0;
  }

  FramedLink& link = manager_.Link();
  previousBaud_ = kTransferBaud;
  if (link.BaudRate() < kTransferBaud) {
    const uint32_t baud = link.BaudRate();
    const int port = link.PortNumber();
    if (link.OpenPort(kTransferBaud, port) != 0) {
      ShowText(connection::FailedToOpenText(port));
      file_.Close();
      return 0;
    }
    previousBaud_ = baud;
  }

  outcome_ = {};
  planKind_ = plan.kind;
  paceStarted_ = false;
  paceText_.clear();
  if (pace_) pace_->SetText("");
  progress_ = 0;
  stopFlag_ = false;
  writerDone_ = false;
  manager_.SetDownloadActive(true);
  DownloadEvents events;
  events.progress = [this](int percent, uint32_t received) {
    poster_.Post([this, percent, received] {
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
  events.showWait = [this] {
    poster_.Post([this] {
      if (!WaitForWriteLog()) plat::Trace("m_Download.WaitForWriteLog Error");
    });
  };
  events.closeWait = [this] {
    writerDone_ = true;
    poster_.Post([this] { wait_.Close(); });
  };
  auto work = [this, events = std::move(events), firmware = manager_.FirmwareVersion(),
               recorded = recorded_, plan = std::move(plan)](CJobThread& thread) mutable {
    DownloadJob job(manager_.m_CMDMsg, firmware, recorded, file_, stopFlag_, events, std::move(plan));
    const DownloadOutcome out = job.Run(&thread);
    finalOutcome_ = out;
    manager_.SetDownloadActive(false);
    poster_.Post([this, out] {
      outcome_ = out;
      if (!DownloadThreadExit()) plat::Trace("m_Download.DownloadThreadExit Error");
    });
  };
  exitPending_ = true;
  job_ = CJobThread::Create(std::move(work));
  if (!job_) {
    exitPending_ = false;
    manager_.SetDownloadActive(false);
    stopFlag_ = true;
    ApplyEnableRules();
    file_.Close();
    return 0;
  }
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
  if (!writerDone_.load()) wait_.Show();
  return 1;
}

void CDownload::EndFile() {
  if (!file_.IsOpen()) return;
  // Without a record the new file was never put in place: closing removes
  // it, and an earlier file of that name stays as it was.
  published_ = file_.Published();
  const bool trailer = published_ && file_.WriteTrailer(outcome_.written, outcome_.complete);
  const bool closed = file_.Close();
  if (!closed) plat::Trace("CDownload: close file error");
  // A file that did not reach the disk whole is not a complete download:
  // the receiver's log must then stay where it is.
  // New records asked for and none there: no file is the right outcome.
  const bool nothingNew = planKind_ == DownloadPlan::kNew && outcome_.complete && !outcome_.mismatch &&
                          outcome_.written == 0 && !published_;
  if ((!trailer && !nothingNew) || !closed) {
    outcome_.complete = false;
    if (!outcome_.writeError) outcome_.writeError = file_.WriteError();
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
    ShowText(note + FillIn(Tr(kTextNoNewRecords), {fingerprint_->when}));
    return;
  }
  if (outcome_.complete) {
    ShowText(note + Printf(Tr(kTextDownloaded).c_str(), int(outcome_.written)));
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
  ShowText(text, outcome_.writeError ? MessageKind::kError : MessageKind::kWarning);
}

void CDownload::RestoreSpeed(bool quiet) {
  if (previousBaud_ == kTransferBaud) return;
  FramedLink& link = manager_.Link();
  const int port = link.PortNumber();
  const uint32_t baud = previousBaud_;
  previousBaud_ = kTransferBaud;
  if (link.OpenPort(baud, port) != 0 && !quiet) ShowText(connection::FailedToOpenText(port));
}

int CDownload::DownloadThreadExit() {
  if (!exitPending_) return 1;  // already finished by StopAndWait
  exitPending_ = false;
  if (job_) {
    job_->StopAndWait();  // its function has returned; this only joins
    job_.reset();
  }
  int result = 1;
  const uint32_t before = previousBaud_;
  RestoreSpeed(false);
  if (before != kTransferBaud && manager_.Link().BaudRate() != before) result = 0;
  const bool hadFile = file_.IsOpen();
  EndFile();
  SaveFingerprintAfter();
  if (outcome_.complete && deleteAfter_ && !stopFlag_.load()) Delete();
  if (hadFile) ShowOutcome();
  progress_ = 0;
  DownloadProgress(0);
  if (progressObserver_) progressObserver_(0, outcome_.received);
  if (processAfterFlag_ && showProcessing_ && showProcessing_()) return result;
  ApplyEnableRules();
  return result;
}

int CDownload::Delete() {
  if (!Ask(kTextDeleteAll) || recorded_ == 0) return 1;
  if (RunLinkCommand([this] { return manager_.m_CMDMsg.DeleteDatalogs(); }) != kResultOk) {
    if (modeIndex_ == kDeleteOnly) Show(kTextDeleteFailed);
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
  if (modeIndex_ == kDeleteOnly) Show(kTextSuccessful);
  return 1;
}

int CDownload::Stop() {
  if (!page_) return 0;
  stopFlag_ = true;
  return 1;
}

void CDownload::StopAndWait() {
  if (!job_) return;
  stopFlag_ = true;
  job_->StopAndWait();
  job_.reset();
  if (!exitPending_) return;
  // The window will not see the job's end: keep the file whole and the
  // link at its speed now. No delete: the user stopped.
  exitPending_ = false;
  outcome_ = finalOutcome_;
  RestoreSpeed(true);
  EndFile();
  SaveFingerprintAfter();
}

void CDownload::SaveFingerprintAfter() {
  // Only a log read to its end and in the file whole is a reference for the
  // next download; "nothing new" leaves the last one as it was.
  if (!outcome_.complete || outcome_.logCount == 0) return;
  if (planKind_ == DownloadPlan::kNew && !outcome_.mismatch && outcome_.written == 0) return;
  LogFingerprint f;
  f.deviceName = manager_.DeviceName();
  f.firmware = manager_.FirmwareVersion();
  f.count = outcome_.logCount;
  f.last = outcome_.last;
  f.when = startTime_;
  if (!SaveFingerprint(f)) plat::Trace("CDownload: fingerprint not saved");
}

bool CDownload::PlanTransfer(DownloadPlan* plan) {
  *plan = {};
  planNote_.clear();
  fingerprint_.reset();
  const std::string device = connection::WithoutControlCharacters(manager_.DeviceName());
  if (modeIndex_ == kDownloadNew) {
    fingerprint_ = LoadFingerprint(manager_.DeviceName());
    if (!fingerprint_) {
      planNote_ = Tr(kTextNewNoEarlier);
    } else if (fingerprint_->firmware != manager_.FirmwareVersion()) {
      planNote_ = Tr(kTextNewFirmware);
    } else if (fingerprint_->count > 0) {
      plan->kind = DownloadPlan::kNew;
      plan->known = fingerprint_->count;
      plan->last = fingerprint_->last;
    }
    return true;
  }
  if (resumeChoice_ == kNeverResume) return true;
  InterruptedFile earlier;
  uint32_t where = 0;
  const ReadBackResult read = ReadInterruptedFile(fileNameText_, &earlier, &where);
  const bool resumable = read == ReadBackResult::kOk && !earlier.blocks.empty();
  if (resumeChoice_ == kAskResume) {
    if (!resumable || earlier.deviceName != device ||
        !page_->Messages().Ask(FillIn(Tr(kTextResumeAsk), {std::to_string(earlier.blocks.size()),
                                                             std::to_string(recorded_)})))
      return true;
  } else {
    std::string refusal;
    if (read == ReadBackResult::kEdited)
      refusal = FillIn(Tr(kTextResumeEdited), {fileNameText_, std::to_string(where)});
    else if (!resumable)
      refusal = FillIn(Tr(kTextResumeNotInterrupted), {fileNameText_});
    else if (earlier.deviceName != device)
      refusal = FillIn(Tr(kTextResumeOtherReceiver), {fileNameText_, earlier.deviceName});
    if (!refusal.empty()) {
      ShowText(refusal, page::MessageKind::kWarning);
      return false;
    }
  }
  plan->kind = DownloadPlan::kResume;
  plan->known = uint32_t(earlier.blocks.size());
  plan->file = std::move(earlier);
  return true;
}

bool CDownload::CanLeavePage() {
  if (!manager_.DownloadActive() && !JobRunning()) return true;
  Show(kTextStopFirst);
  return false;
}

}  // namespace datalog
