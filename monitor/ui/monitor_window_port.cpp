// Start-up and the port: opening the stored port, reopening another, and
// the indicator beside the port list that says whether data comes.
#include <monitor/ui/monitor_window.h>

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QStandardItemModel>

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
  const SourceAddress source = stored_source();
  lastSource_ = source;
  // A network source opens at once: the reader connects, and goes on
  // trying every 3 s, while the indicator says how it goes.
  if (link_.open_source(source, selected_baud())) {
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
  note_open_failure(source.port);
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
  // A host is not looked for: until the reader connects the source failed.
  facts.devicePresent = lastSource_.network() || (lastSource_.kind == SourceKind::Port && lastSource_.port > 0 &&
                                                  plat::ComPortPresent(lastSource_.port));
  facts.dataFlowing = facts.open && plat::GetTickCount() - link_.parser().last_data_tick() <= kNoDataMs;
  return port_health(facts);
}

// The indicator beside the port: green with the source's name while data
// comes, red and saying why when it does not.
void MonitorWindow::show_port_state() {
  if (link_.is_open()) portCombo_->select_source(link_.source());
  const QString name = QString::fromStdString(source_name(lastSource_));
  QString text;
  bool good = false;
  bool reconnecting = false;
  if (startupFailed_ && !link_.is_open()) {
    text = tr("COM is off");
  } else {
    const PortHealth health = port_health_now();
    good = healthy(health);
    reconnecting = health == PortHealth::Failed && lastSource_.network();
    const bool port = lastSource_.kind == SourceKind::Port;
    switch (health) {
      case PortHealth::Receiving: text = name; break;
      case PortHealth::NoData: text = tr("No data"); break;
      case PortHealth::Missing: text = tr("COM%1 missing").arg(lastSource_.port); break;
      // A network source that is not connected: the reader tries again every 3 s.
      case PortHealth::Failed: text = port ? tr("COM%1 failed").arg(lastSource_.port) : tr("%1 failed").arg(name); break;
    }
  }
  // A host name may be longer than the room kept for "COM255 missing".
  const QString shown = QFontMetrics(portLabel_->font()).elidedText(text, Qt::ElideMiddle, portLabel_->width() - 4);
  if (portLabel_->text() != shown) portLabel_->setText(shown);
  QString tip = good ? QString() : openFailureText_;
  // The user should know that nothing is to be done but wait for the far end.
  if (reconnecting)
    tip = tr("Not connected; merrow tries again every %1 s").arg(kNetworkRetryMs / 1000);
  if (shown != text) tip = tip.isEmpty() ? text : text + "\n" + tip;
  portLabel_->setToolTip(tip);
  portLabel_->show();
  if (portLamp_->property("healthy").toBool() != good || portLamp_->pixmap().isNull()) {
    portLamp_->setPixmap(port_lamp(good, 10, devicePixelRatioF()));
    portLamp_->setProperty("healthy", good);
  }
  portLamp_->show();
  update_command_controls();
}

void MonitorWindow::reopen_source(const SourceAddress& source, int baud) {
  // The log ends with the old source and goes on, appended to, with the
  // new one: a Port Reset must not empty the file.
  link_.close();
  stop_capture();
  lastSource_ = source;
  startupFailed_ = false;
  // The 5 s without data count from the reopening; a port that did not
  // open has no data at all.
  // The user's choice is kept whether or not it opens: a port chosen here
  // sends the next start back to ComPort.
  store_source(source);
  if (link_.open_source(source, baud)) {
    link_.parser().set_last_data_tick(plat::GetTickCount());
    openFailureText_.clear();
  } else {
    note_open_failure(source.port);
  }
  show_port_state();
  if (link_.is_open()) start_capture(false);
}

void MonitorWindow::enter_network_source() {
  QString text = QString::fromStdString(stored_source().network() ? source_name(stored_source()) : "gpsd://localhost");
  for (;;) {
    bool ok = false;
    text = QInputDialog::getText(this, tr("Network Source"),
                                 tr("An NMEA or SiRF stream, tcp://HOST:PORT, or a receiver gpsd shares, "
                                    "gpsd://HOST[:PORT]:"),
                                 QLineEdit::Normal, text, &ok)
               .trimmed();
    if (!ok || text.isEmpty()) break;
    if (const auto source = parse_network_source(text.toStdString())) {
      portCombo_->select_source(*source);
      const int selected = actionCombo_->currentIndex();
      reopen_source(*source, selected_baud());
      actionCombo_->setCurrentIndex(std::max(0, selected));
      clear_models();
      return;
    }
    prompt_.stop(this, tr("Network Source"), tr("\"%1\" is not tcp://HOST:PORT or gpsd://HOST[:PORT].").arg(text));
  }
  // Cancelled: the list shows the source in use again.
  if (link_.is_open()) portCombo_->select_source(link_.source());
}

void MonitorWindow::update_command_controls() {
  const bool commands = !link_.is_open() || link_.writable();
  auto* model = qobject_cast<QStandardItemModel*>(actionCombo_->model());
  if (model == nullptr || model->item(1) == nullptr || model->item(1)->isEnabled() == commands) return;
  for (int row = 1; row < model->rowCount(); ++row) model->item(row)->setEnabled(commands);
  if (!commands) actionCombo_->setCurrentIndex(0);
  actionCombo_->setToolTip(commands ? QString() : tr("gpsd shares the receiver: it takes no resets from here"));
}

}  // namespace merrow
