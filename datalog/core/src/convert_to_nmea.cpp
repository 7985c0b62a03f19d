/*
 * Runs the Convert To NMEA dialog: it fills the format, split, gap, rollover and sentence
 * controls, builds a ConvertRequest from them at Start, prepares the Conversion on the page's
 * thread and then runs it on a CJobThread. The job talks back only through running_ and calls
 * posted to the page's thread: progress in whole percents, then ConvertEnded, which joins the
 * thread, closes the conversion and shows the counts. running_ is the stop flag StopConvert
 * clears; job_ stays set until the end is handled, which keeps Start off.
 */
#include <datalog/convert_to_nmea.h>

#include <datalog/datalog_texts.h>
#include <datalog/last_file.h>
#include <datalog/nmea_sentences.h>
#include <datalog/record_filter.h>
#include <datalog/track_texts.h>

#include <plat/trace.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace datalog {
namespace {

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The gap field: whole minutes in range, or false.
bool ParseGap(const std::string& text, int* minutes) {
  const char* end = text.data() + text.size();
  // The whole text must be the number: "15 ", "15m" and an empty field fail, as does anything
  // outside 1 to kMaxGapMinutes.
  const auto r = std::from_chars(text.data(), end, *minutes);
  return r.ec == std::errc() && r.ptr == end && *minutes >= 1 && *minutes <= kMaxGapMinutes;
}

}  // namespace

CConvertToNMEAFile::CConvertToNMEAFile(DatalogShared& shared, IFileDialogs& dialogs,
                                       ConvertEnvironment environment)
    : shared_(shared), dialogs_(dialogs), env_(std::move(environment)) {}

CConvertToNMEAFile::~CConvertToNMEAFile() {
  // The job's thread uses conversion_, so it is stopped and joined before the conversion is
  // closed.
  if (job_) job_->StopAndWait();
  conversion_.Close();
}

int CConvertToNMEAFile::Create(page::IPage* page) {
  if (!page) return 0;
  // Every control must exist before page_ is set, so the later C(id) calls find one.
  for (int id : {kIdOk, kIdFileName, kIdBrowse, kIdRMC, kIdGGA, kIdGLL, kIdVTG, kIdProgress, kIdStart,
                 kIdStop, kIdFormat, kIdSplit, kIdGapMinutes, kIdRollover})
    if (!page->Control(id)) return 0;
  page_ = page;
  for (const TrackFormat& format : TrackFormats()) C(kIdFormat)->AddItem(format.description);
  C(kIdFormat)->SetSelection(TrackFormatIndex(*format_));
  for (const char* choice : kTextSplitChoices) C(kIdSplit)->AddItem(Tr(choice));
  C(kIdSplit)->SetSelection(split_);
  C(kIdGapMinutes)->SetText(gapMinutes_);
  for (const char* choice : kTextRolloverChoices) C(kIdRollover)->AddItem(Tr(choice));
  C(kIdRollover)->SetSelection(rollovers_);
  const std::string source = LastDatalogFileName();
  // The target follows the last datalog file with the current format's extension; without one the
  // previous target_ stays.
  if (!source.empty()) target_ = DefaultTargetName(source, *format_);
  C(kIdFileName)->SetText(target_);
  C(kIdRMC)->SetChecked(rmc_);
  C(kIdGGA)->SetChecked(gga_);
  C(kIdGLL)->SetChecked(gll_);
  C(kIdVTG)->SetChecked(vtg_);
  C(kIdProgress)->SetText(std::to_string(progress_));
  UpdateControls();
  return 1;
}

const TrackFormat& CConvertToNMEAFile::SelectedFormat() const {
  const int index = C(kIdFormat)->Selection();
  const auto formats = TrackFormats();
  // A selection out of range, such as -1 with nothing chosen, falls back to NMEA.
  return index >= 0 && index < static_cast<int>(formats.size()) ? formats[static_cast<size_t>(index)] : NmeaFormat();
}

// Start while idle, Stop while running. Start stays off until the job's end
// was handled, so that a second job never meets the first's files.
void CConvertToNMEAFile::UpdateControls() {
  // job_ still set means the job has ended but its end is not yet handled, so the page counts as
  // busy.
  const bool busy = running_.load() || job_;
  C(kIdStart)->Enable(!busy);
  C(kIdStop)->Enable(running_.load());
  const bool sentences = SelectedFormat().sentences;
  // The sentence boxes only matter for formats that write sentences.
  for (int id : {kIdRMC, kIdGGA, kIdGLL, kIdVTG}) C(id)->Enable(sentences && !busy);
  C(kIdFormat)->Enable(!busy);
  C(kIdSplit)->Enable(!busy);
  C(kIdGapMinutes)->Enable(!busy && C(kIdSplit)->Selection() == SplitRule::kGap);
  C(kIdRollover)->Enable(!busy);
  C(kIdFileName)->Enable(!busy);
  C(kIdBrowse)->Enable(!busy);
}

int CConvertToNMEAFile::ChooseFileName() {
  if (!page_) return 0;
  const std::string extension = SelectedFormat().extension;
  std::string path;
  // Cancel changes nothing and still counts as handled.
  if (!dialogs_.ChooseSave({"*" + extension}, &path)) return 1;  // Cancel
  // The extension is always added, as the file dialog's filter shows it.
  target_ = path + extension;
  C(kIdFileName)->SetText(target_);
  return 1;
}

int CConvertToNMEAFile::FormatChanged() {
  if (!page_) return 0;
  const TrackFormat& next = SelectedFormat();
  std::string target = C(kIdFileName)->Text();
  const std::string old = format_->extension;
  // Only a name ending in the old format's extension gets the new one; any other name is kept as
  // typed.
  if (EndsWith(target, old)) {
    target.resize(target.size() - old.size());
    target += next.extension;
    C(kIdFileName)->SetText(target);
  }
  target_ = target;
  format_ = &next;
  UpdateControls();
  return 1;
}

int CConvertToNMEAFile::SplitChanged() {
  if (!page_) return 0;
  UpdateControls();
  return 1;
}

int CConvertToNMEAFile::StartConvert() {
  // A second Start while a job exists is refused.
  if (!page_ || job_) return 0;
  target_ = C(kIdFileName)->Text();
  format_ = &SelectedFormat();
  // No selection (-1) is taken as the first choice, 0.
  split_ = std::max(0, C(kIdSplit)->Selection());
  gapMinutes_ = C(kIdGapMinutes)->Text();
  rollovers_ = std::max(0, C(kIdRollover)->Selection());
  rmc_ = C(kIdRMC)->Checked();
  gga_ = C(kIdGGA)->Checked();
  gll_ = C(kIdGLL)->Checked();
  vtg_ = C(kIdVTG)->Checked();

  ConvertRequest request;
  request.source = LastDatalogFileName();
  request.target = target_;
  request.format = format_;
  request.sentences = (gga_ ? kSentenceGGA : 0u) | (rmc_ ? kSentenceRMC : 0u) | (gll_ ? kSentenceGLL : 0u) |
                      (vtg_ ? kSentenceVTG : 0u);
  request.filter = shared_.processing;
  request.split.kind = static_cast<SplitRule::Kind>(split_);
  // The gap text is only read for a gap split; bad text shows the range message and nothing
  // starts.
  if (request.split.kind == SplitRule::kGap && !ParseGap(gapMinutes_, &request.split.gapMinutes)) {
    page_->Messages().Show(Tr(kTextGapRange));
    return 0;
  }
  request.weekRollovers = rollovers_;

  const char* message = nullptr;
  const auto prepared = conversion_.Prepare(request, &message);
  if (prepared != Conversion::kReady) {
    if (message) page_->Messages().Show(Tr(message));
    // kNothing, a file announcing 0 records with none following, is a success: its message is
    // shown and 1 returned.
    return prepared == Conversion::kNothing ? 1 : 0;
  }
  request_ = request;
  result_ = 0;
  progress_ = 0;
  C(kIdProgress)->SetText("0");
  // Set before the thread starts, so the job's first check of running_ sees it.
  running_ = true;
  job_ = CJobThread::Create([this](CJobThread& job) { RunJob(job); });
  // Without a thread the prepared conversion is closed again and the controls return to idle.
  if (!job_) {
    running_ = false;
    conversion_.Close();
    UpdateControls();
    return 0;
  }
  UpdateControls();
  return 1;
}

// On the job's thread: only the conversion, the atomics and posted calls.
void CConvertToNMEAFile::RunJob(CJobThread& job) {
  // A stop during the start delay skips the conversion, leaving handled at 0.
  const bool stoppedEarly = env_.startDelayMs > 0 && job.WaitForStop(std::chrono::milliseconds(env_.startDelayMs));
  int handled = 0;
  if (!stoppedEarly && running_.load()) {
    if (env_.setConverting) env_.setConverting(true);
    uint32_t lastAck = 0;
    bool acked = false;
    auto keepAlive = [&] {
      if (!env_.connected || !env_.connected() || !env_.sendKeepAlive) return;
      const uint32_t now = env_.tickMs ? env_.tickMs() : 0;
      // The keep-alive goes out before the first record and then only after more than
      // kKeepAlivePeriodMs; the unsigned subtraction stays correct across a tick wrap.
      if (!acked || now - lastAck > kKeepAlivePeriodMs) {
        env_.sendKeepAlive();
        lastAck = now;
        acked = true;
      }
    };
    ConvertHooks hooks;
    hooks.beforeRecord = keepAlive;
    hooks.progress = [this](int percent) {
      // Progress is posted to the page's thread, never applied to the controls from here.
      if (env_.poster) env_.poster->Post([this, percent] { ConvertProgress(percent); });
    };
    hooks.keepGoing = [this, &job] {
      // A stop asked of the thread also clears running_, so both ways of stopping end the loop the
      // same way.
      if (job.Check() == CJobThread::kStop) running_ = false;
      return running_.load();
    };
    handled = conversion_.Run(env_.biasMinutes ? env_.biasMinutes() : StandardBiasMinutes(), hooks);
    if (env_.setConverting) env_.setConverting(false);
  }
  // Both are set before the end is posted, so ConvertEnded reads final values.
  result_ = handled;
  running_ = false;
  if (env_.poster) env_.poster->Post([this] { ConvertEnded(); });
}

int CConvertToNMEAFile::ConvertProgress(int percent) {
  if (!page_) return 0;
  progress_ = percent;
  C(kIdProgress)->SetText(std::to_string(percent));
  return 1;
}

int CConvertToNMEAFile::ConvertEnded() {
  if (!page_) return 0;
  // After ShutDown the posted end does nothing: the job was already joined and the conversion
  // closed.
  if (shutDown_) return 1;
  if (job_) {
    job_->StopAndWait();  // the job has posted its end: it is returning
    job_.reset();
  }
  // Close reports whether every write succeeded; a count line that disagrees turns the summary
  // into a warning.
  const bool complete = conversion_.Close();
  const std::string text = EndText();
  const bool countWrong = !conversion_.CountLineMessage().empty();
  page_->Messages().Show(text, countWrong ? page::MessageKind::kWarning : page::MessageKind::kInformation);
  if (!complete)
    page_->Messages().Show(Tr(conversion_.WriteFailure() ? conversion_.WriteFailure() : kTextFailedToWrite),
                           page::MessageKind::kError);
  UpdateControls();
  return 1;
}

std::string CConvertToNMEAFile::EndText() const {
  const ConvertCounts& counts = conversion_.Counts();
  std::string text = CompleteText(counts.records, counts.written, counts.skipped);
  if (!conversion_.CountLineMessage().empty()) text += "\n" + conversion_.CountLineMessage();
  const auto& files = conversion_.Files();
  // The number of files is only stated when a split made more than one.
  if (files.size() > 1) text += "\n" + TrNumber(kTextFilesWritten, static_cast<int>(files.size()));
  // The hint suggests one more rollover than was used, 0 giving 1, and is not shown at the maximum
  // of 3.
  if (conversion_.EarlyDates() && rollovers_ < kMaxWeekRollovers)
    text += "\n" + TrNumber(kTextEarlyDatesDialog, rollovers_ + 1);
  return text;
}

int CConvertToNMEAFile::StopConvert() {
  if (!page_) return 0;
  // Only the flag is cleared; the job notices at its next check, posts its end, and Start stays
  // off until that is handled.
  running_ = false;
  UpdateControls();
  return 1;
}

int CConvertToNMEAFile::ShutDown() {
  shutDown_ = true;
  // Waits for the job and closes the conversion without showing any message.
  if (job_) {
    job_->StopAndWait();
    job_.reset();
    conversion_.Close();
  }
  return 1;
}

}  // namespace datalog
