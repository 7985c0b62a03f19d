#include <datalog/download.h>

#include <datalog/download_texts.h>
#include <datalog/last_file.h>

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>
#include <plat/trace.h>

#include <algorithm>
#include <cctype>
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

}  // namespace

const std::vector<int>& CDownload::ControlIds() {
  static const std::vector<int> ids = {kIdMode,     kIdFileName,  kIdBrowse,       kIdProgress,
                                       kIdPercent,  kIdRecorded,  kIdRemaining,    kIdProcessAfter,
                                       kIdStart,    kIdStop};
  return ids;
}

CDownload::CDownload(connection::CConnectionManager& manager, IPagePoster& poster,
                     IWaitDialog& wait)
    : manager_(manager), poster_(poster), wait_(wait), clock_(LocalNow) {}

CDownload::~CDownload() { StopAndWait(); }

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
                        {kIdStart, &start_},       {kIdStop, &stop_}};
  for (const Slot& slot : slots) {
    *slot.control = page->Control(slot.id);
    if (!*slot.control) return 0;
  }
  page_ = page;
  // The progress bar's range is 0..100 by construction of the page.
  while (mode_->Count() > 0) mode_->DeleteItem(0);
  for (const char* text : {kTextModeDownloadDelete, kTextModeDownloadOnly, kTextModeDeleteOnly,
                           kTextModeQuery})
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
  modeIndex_ = selection >= kDownloadDelete && selection <= kQueryInfo ? selection : kDownloadDelete;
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
    Show(kTextInfoFailed, page::MessageKind::kError);
    return 0;
  }
  recorded_ = records;
  remaining_ = share;
  if (recorded_ == 0)
    Show(kTextNoDataRecord, page::MessageKind::kWarning);
  else if (modeIndex_ == kQueryInfo)
    Show(kTextSuccessful, page::MessageKind::kInformation);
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
  if (!file_.Open(fileNameText_)) {
    Show(kTextOpenFileFailed, page::MessageKind::kError);
    return 0;
  }
  SetLastDatalogFileName(fileNameText_);
  if (!file_.WriteHeader(now, manager_.DeviceName(), recorded_)) {
    const int error = file_.WriteError();
    file_.Close();
    if (error)
      ShowText(FillIn(Tr(kTextWriteFailedBecause), {std::strerror(error)}), page::MessageKind::kError);
    else
      Show(kTextOpenFileFailed, page::MessageKind::kError);
    return 0;
  }

  FramedLink& link = manager_.Link();
  previousBaud_ = kTransferBaud;
  if (link.BaudRate() < kTransferBaud) {
    const uint32_t baud = link.BaudRate();
    const int port = link.PortNumber();
    if (link.OpenPort(kTransferBaud, port) != 0) {
      ShowText(connection::FailedToOpenText(port), page::MessageKind::kError);
      file_.Close();
      return 0;
    }
    previousBaud_ = baud;
  }

  outcome_ = {};
  progress_ = 0;
  stopFlag_ = false;
  writerDone_ = false;
  manager_.SetDownloadActive(true);
  DownloadEvents events;
  events.progress = [this](int percent, uint32_t received) {
    poster_.Post([this, percent, received] {
      if (!DownloadProgress(percent)) plat::Trace("m_Download.DownloadProgress Error");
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
               recorded = recorded_](CJobThread& thread) {
    DownloadJob job(manager_.m_CMDMsg, firmware, recorded, file_, stopFlag_, events);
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
  if (!trailer || !closed) {
    outcome_.complete = false;
    if (!outcome_.writeError) outcome_.writeError = file_.WriteError();
  }
}

void CDownload::ShowOutcome() {
  using page::MessageKind;
  if (outcome_.complete) {
    ShowText(Printf(Tr(kTextDownloaded).c_str(), int(outcome_.written)), MessageKind::kInformation);
    return;
  }
  std::string text;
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
  if (link.OpenPort(baud, port) != 0 && !quiet) ShowText(connection::FailedToOpenText(port), page::MessageKind::kError);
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
    if (modeIndex_ == kDeleteOnly) Show(kTextDeleteFailed, page::MessageKind::kError);
    return 0;
  }
  recorded_ = 0;
  remaining_ = 1.0f;
  if (page_) ShowCounts();
  if (modeIndex_ == kDeleteOnly) Show(kTextSuccessful, page::MessageKind::kInformation);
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
}

bool CDownload::CanLeavePage() {
  if (!manager_.DownloadActive() && !JobRunning()) return true;
  Show(kTextStopFirst, page::MessageKind::kWarning);
  return false;
}

}  // namespace datalog
