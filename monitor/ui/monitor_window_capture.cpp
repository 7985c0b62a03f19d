// The capture log: what the receiver sends, recorded byte for byte to a file
// or forwarded to COM1 while the window keeps showing it.
#include <monitor/ui/monitor_window.h>

#include <monitor/logic/capture_opener.h>
#include <monitor/ui/capture_log_dialog.h>
#include <monitor/ui/user_prompt.h>

namespace merrow {

// The dialog gets a callback so it can show live byte counts while open; leaving it any other way
// than OK changes nothing.
void MonitorWindow::open_capture_log_dialog() {
  CaptureLogDialog dialog(captureSettings_, link_.port(), [this] { return capture_status(); }, this);
  if (dialog.exec() == QDialog::Accepted) apply_capture(dialog.settings());
}

bool MonitorWindow::apply_capture(const CaptureSettings& settings) {
  // Nothing is restarted when the settings are unchanged and either a log is running or the target
  // is None anyway.
  if (settings == captureSettings_ && (captureLog_ || settings.target == CaptureTarget::None)) return true;
  captureSettings_ = settings;
  // A failed start resets the target to None, so what is saved is the target actually in effect.
  const bool started = start_capture(settings.overwrite);
  save_capture_settings(captureSettings_);
  return started;
}

bool MonitorWindow::start_capture(bool cutFile) {
  stop_capture();
  // The rate in effect: the open link's, else the one picked in the list.
  const int baud = link_.is_open() ? link_.baud() : selected_baud();
  CaptureOpening opening = open_capture(captureSettings_.target, kCaptureFile, cutFile, link_.port(), baud);
  QString problem;
  switch (opening.outcome) {
    case CaptureOutcome::Off: return true;
    case CaptureOutcome::Started:
      captureLog_ = std::move(opening.log);
      // The link writes through a raw pointer while captureLog_ keeps ownership, which is why
      // stop_capture detaches it first.
      link_.set_capture_log(captureLog_.get());
      return true;
    case CaptureOutcome::SamePort:
      problem = tr("The monitor reads COM1 itself; it cannot forward the data there.");
      break;
    case CaptureOutcome::PortUnavailable: problem = tr("COM1 cannot be opened."); break;
    case CaptureOutcome::FileUnavailable: problem = tr("Log.nmea cannot be opened for writing."); break;
  }
  // On any failure the target falls back to None, so settings and dialog match what runs.
  captureSettings_.target = CaptureTarget::None;
  prompt_.stop(this, tr("Data Log"), problem + "\n" + tr("Data Log is set to None."));
  return false;
}

void MonitorWindow::stop_capture() {
  if (!captureLog_) return;
  // Detaching before closing keeps the link from writing into a closed or freed log.
  link_.set_capture_log(nullptr);
  captureLog_->close();
  captureLog_.reset();
}

QString MonitorWindow::capture_status() const {
  // Empty while no log runs.
  if (!captureLog_) return {};
  return tr("%1 bytes logged, %2 dropped").arg(captureLog_->written()).arg(captureLog_->dropped());
}

}  // namespace merrow
