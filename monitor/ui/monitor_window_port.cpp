// Start-up and the port: opening the stored port, reopening another, and
// the indicator beside the port list that says whether data comes.
#include <monitor/ui/monitor_window.h>

#include <QComboBox>
#include <QLabel>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <plat/open_failure.h>

#include <monitor/startup.h>
#include <monitor/ui/artwork.h>
#include <monitor/ui/port_combo_box.h>
#include <monitor/ui/user_prompt.h>

namespace merrow {
namespace {

constexpr int kStartupTries = 3;

}  // namespace

void MonitorWindow::start() {
  startupAttempts_ = 0;
  QTimer::singleShot(0, this, &MonitorWindow::try_open_port);
}

void MonitorWindow::try_open_port() {
  ++startupAttempts_;
  const int port = stored_com_port();
  lastPort_ = port;
  if (link_.open(port, selected_baud(), 0)) {
    // The 5 s without data count from the opening.
    link_.parser().set_last_data_tick(plat::GetTickCount());
    show_port_state();
    start_capture(captureSettings_.overwrite);
    return;
  }
  if (startupAttempts_ < kStartupTries) {
    QTimer::singleShot(static_cast<int>(options_.startupRetryMs), this, &MonitorWindow::try_open_port);
    return;
  }
  startupFailed_ = true;
  note_open_failure(port);
  show_port_state();
  // A cause the user can fix (no permission, another program holds the
  // port) is named before the usual advice.
  if (!openFailureText_.isEmpty()) prompt_.stop(this, tr("Merrow"), openFailureText_);
  prompt_.stop(this, tr("BlueTooth"), tr("Please run  Orletta first"));
  emit startup_failed();
}

// Why the last open of `port` failed, in words the user can act on; empty
// when the system's own message says it all.
void MonitorWindow::note_open_failure(int port) {
  openFailureText_ = QString::fromStdString(plat::OpenFailureTextForCom(port));
}

PortHealth MonitorWindow::port_health_now() {
  PortFacts facts;
  facts.open = link_.is_open();
  facts.deviceOpen = link_.device_open();
  facts.devicePresent = lastPort_ > 0 && plat::ComPortPresent(lastPort_);
  facts.dataFlowing = facts.open && plat::GetTickCount() - link_.parser().last_data_tick() <= kNoDataMs;
  return port_health(facts);
}

// The indicator beside the port: green with the port's name while data
// comes, red and saying why when it does not.
void MonitorWindow::show_port_state() {
  if (link_.is_open()) {
    const QString name = QString("COM%1").arg(link_.port());
    int index = portCombo_->findText(name);
    if (index < 0) {
      portCombo_->addItem(name);
      index = portCombo_->count() - 1;
    }
    portCombo_->setCurrentIndex(index);
  }
  QString text;
  bool good = false;
  if (startupFailed_ && !link_.is_open()) {
    text = tr("COM is off");
  } else {
    const PortHealth health = port_health_now();
    good = healthy(health);
    switch (health) {
      case PortHealth::Receiving: text = QString("COM%1").arg(lastPort_); break;
      case PortHealth::NoData: text = tr("No data"); break;
      case PortHealth::Missing: text = tr("COM%1 missing").arg(lastPort_); break;
      case PortHealth::Failed: text = tr("COM%1 failed").arg(lastPort_); break;
    }
  }
  if (portLabel_->text() != text) portLabel_->setText(text);
  portLabel_->setToolTip(good ? QString() : openFailureText_);
  portLabel_->show();
  if (portLamp_->property("healthy").toBool() != good || portLamp_->pixmap().isNull()) {
    portLamp_->setPixmap(port_lamp(good, 10, devicePixelRatioF()));
    portLamp_->setProperty("healthy", good);
  }
  portLamp_->show();
}

void MonitorWindow::reopen_port(int port, int baud) {
  // The log ends with the old port and goes on, appended to, with the new
  // one: a Port Reset must not empty the file.
  link_.close();
  stop_capture();
  lastPort_ = port;
  startupFailed_ = false;
  // The 5 s without data count from the reopening; a port that did not
  // open has no data at all.
  if (link_.open(port, baud, 0)) {
    link_.parser().set_last_data_tick(plat::GetTickCount());
    openFailureText_.clear();
  } else {
    note_open_failure(port);
  }
  show_port_state();
  if (link_.is_open()) start_capture(false);
}

}  // namespace merrow
