// The data log: what the receiver sends, recorded byte for byte to a file
// or forwarded to COM1 while the window keeps showing it.
#include <monitor/ui/monitor_window.h>

#include <monitor/logic/data_log_opener.h>
#include <monitor/ui/data_log_dialog.h>
#include <monitor/ui/user_prompt.h>

namespace merrow {

void MonitorWindow::open_data_log_dialog() {
  DataLogDialog dialog(dataLogSettings_, link_.port(), [this] { return data_log_status(); }, prompt_, this);
  if (dialog.exec() == QDialog::Accepted) apply_data_log(dialog.settings());
}

bool MonitorWindow::apply_data_log(const DataLogSettings& settings) {
  if (settings == dataLogSettings_ && (dataLog_ || settings.path == DataLogPath::None)) return true;
  dataLogSettings_ = settings;
  const bool started = start_data_log(settings.overwrite);
  save_data_log_settings(dataLogSettings_);
  return started;
}

bool MonitorWindow::start_data_log(bool cutFile) {
  stop_data_log();
  const int baud = link_.is_open() ? link_.baud() : selected_baud();
  DataLogOpening opening = open_data_log(dataLogSettings_.path, kDataLogFile, cutFile, link_.port(), baud);
  QString problem;
  switch (opening.outcome) {
    case DataLogOutcome::Off: return true;
    case DataLogOutcome::Started:
      dataLog_ = std::move(opening.log);
      link_.set_data_log(dataLog_.get());
      return true;
    case DataLogOutcome::SamePort:
      problem = tr("The monitor reads COM1 itself; it cannot forward the data there.");
      break;
    case DataLogOutcome::PortUnavailable: problem = tr("COM1 cannot be opened."); break;
    case DataLogOutcome::FileUnavailable: problem = tr("Log.nmea cannot be opened for writing."); break;
  }
  dataLogSettings_.path = DataLogPath::None;
  prompt_.stop(this, tr("Data Log"), problem + "\n" + tr("Data Log is set to None."));
  return false;
}

void MonitorWindow::stop_data_log() {
  if (!dataLog_) return;
  link_.set_data_log(nullptr);
  dataLog_->close();
  dataLog_.reset();
}

QString MonitorWindow::data_log_status() const {
  if (!dataLog_) return {};
  return tr("%1 bytes logged, %2 dropped").arg(dataLog_->written()).arg(dataLog_->dropped());
}

}  // namespace merrow
