// Where a Start continues from: a download of only the records logged since
// the last complete one (the fingerprint kept after it), or an interrupted
// file completed. Everything here runs on the page's thread before the job
// starts, or after it ended.
#include <datalog/download.h>

#include <datalog/download_resume.h>
#include <datalog/download_texts.h>
#include <datalog/log_fingerprint.h>

#include <connection/connection_manager.h>
#include <connection/device_name.h>
#include <plat/trace.h>

namespace datalog {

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

}  // namespace datalog
