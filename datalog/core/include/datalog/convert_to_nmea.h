// The logic of the Convert To NMEA dialog: the target file, the sentences
// (or another output format), the split and the week rollover, Start and Stop, and the conversion job that
// runs on its own thread and reports by queued calls on the dialog's thread.
#pragma once

#include <datalog/conversion.h>
#include <datalog/file_dialogs.h>
#include <datalog/job_thread.h>
#include <datalog/processing_settings.h>

#include <page/page_controls.h>
#include <page/ui_poster.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace datalog {

// What the dialog's logic needs of the program around it.
struct ConvertEnvironment {
  // The dialog's thread: the job's progress and end are posted to it. It
  // must outlive the job (the dialog stops and waits for it when it closes).
  page::IUiPoster* poster = nullptr;
  // The receiver link: while it is connected the job asks for the datalog
  // keep-alive every 2000 ms, so the receiver stays in its datalog mode;
  // sendKeepAlive only posts the request to the link's owner.
  std::function<bool()> connected;
  std::function<void()> sendKeepAlive;
  // The link owner's converting state (the battery poll keeps off the link).
  std::function<void(bool)> setConverting;
  std::function<uint32_t()> tickMs;
  std::function<int()> biasMinutes;
  // The job's pause before its first record, so the dialog is drawn first.
  int startDelayMs = 200;
};

class CConvertToNMEAFile {
 public:
  // Dialog ids of the dialog's controls.
  enum : int {
    kIdOk = 1,  // Close
    kIdFileName = 1001,
    kIdBrowse = 1065,
    kIdRMC = 1011,
    kIdGGA = 1000,
    kIdGLL = 1012,
    kIdVTG = 1013,
    kIdProgress = 1015,  // its text is the percentage
    kIdStart = 1025,
    kIdStop = 1070,
    kIdFormat = 1071,    // the formats of track_formats.h, in the table's order
    kIdSplit = 1072,     // one file, one per UTC day, a new part after a gap
    kIdGapMinutes = 1073,
    kIdRollover = 1074,  // none, 1, 2 or 3 rollovers of the week number
  };
  static constexpr uint32_t kKeepAlivePeriodMs = 2000;

  CConvertToNMEAFile(DatalogShared& shared, IFileDialogs& dialogs, ConvertEnvironment environment);
  // Stops a running job and waits for it.
  ~CConvertToNMEAFile();
  CConvertToNMEAFile(const CConvertToNMEAFile&) = delete;
  CConvertToNMEAFile& operator=(const CConvertToNMEAFile&) = delete;

  // Every operation gives 1 on success and 0 on failure.
  int Create(page::IPage* page);
  int ChooseFileName();
  // A new format choice: the sentence boxes follow it, and a target that
  // ends in the old format's extension takes the new one.
  int FormatChanged();
  // The gap field is for the split after a gap only.
  int SplitChanged();
  int StartConvert();
  int StopConvert();
  // Close: a running job is stopped and waited for.
  int ShutDown();
  // Posted by the job.
  int ConvertProgress(int percent);
  int ConvertEnded();

  bool Running() const { return running_.load(); }
  // A job exists from Start until its end was handled.
  bool JobActive() const { return job_ != nullptr; }
  int Result() const { return result_.load(); }

 private:
  page::IControl* C(int id) const { return page_->Control(id); }
  void UpdateControls();
  const TrackFormat& SelectedFormat() const;
  // The words of the end: the count, the files of a split, the date hint.
  std::string EndText() const;
  void RunJob(CJobThread& job);

  DatalogShared& shared_;
  IFileDialogs& dialogs_;
  ConvertEnvironment env_;
  page::IPage* page_ = nullptr;

  std::string target_;
  const TrackFormat* format_ = &NmeaFormat();
  bool rmc_ = true, gga_ = true, gll_ = true, vtg_ = true;
  int split_ = SplitRule::kNone;
  std::string gapMinutes_ = "10";
  int rollovers_ = 0;
  int progress_ = 0;

  ConvertRequest request_;
  Conversion conversion_;
  std::atomic<bool> running_{false};
  bool shutDown_ = false;  // closed: a late end report shows nothing
  std::atomic<int> result_{0};
  std::unique_ptr<CJobThread> job_;
};

}  // namespace datalog
