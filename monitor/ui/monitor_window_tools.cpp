// The Tools menu (also the right-click menu) and the configuration dialogs
// it opens.
#include <monitor/ui/monitor_window.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

#include <monitor/ui/nmea_config_dialog.h>
#include <monitor/ui/receiver_config_dialog.h>

namespace merrow {

// The menu is parented to the window, and the lambdas below hold raw action pointers that live as
// long as the menu.
QMenu* MonitorWindow::build_tools_menu() {
  auto* menu = new QMenu(this);
  menu->addAction(tr("TTFF Test Configuration..."), this, &MonitorWindow::open_ttff_dialog);
  QAction* stop = menu->addAction(tr("Stop TTFF Test"), this, [this] {
    ttff_.stop();
    show_action_label();
  });
  menu->addSeparator();
  QAction* receiver = menu->addAction(tr("Receiver Configuration..."), this, &MonitorWindow::open_receiver_dialog);
  QAction* nmea = menu->addAction(tr("NMEA Configuration..."), this, &MonitorWindow::open_nmea_dialog);
  menu->addAction(tr("Data Log..."), this, &MonitorWindow::open_capture_log_dialog);
  // The first action added is TTFF Test Configuration.
  QAction* test = menu->actions().first();
  // Enabled states are recomputed each time the menu opens, so link or TTFF changes need no
  // notification.
  connect(menu, &QMenu::aboutToShow, this, [this, stop, receiver, nmea, test] {
    stop->setEnabled(ttff_.running());
    // gpsd shares the receiver and takes no commands for it.
    const bool commands = !link_.is_open() || link_.writable();
    // A closed link leaves these entries enabled.
    for (QAction* action : {receiver, nmea, test}) action->setEnabled(commands);
  });
  return menu;
}

void MonitorWindow::contextMenuEvent(QContextMenuEvent* event) { toolsMenu_->exec(event->globalPos()); }

void MonitorWindow::open_receiver_dialog() {
  // The dialog edits receiverSettings_ in place; its OK may hot-reset through the TTFF controller.
  ReceiverConfigDialog dialog(receiverSettings_, prompt_, [this] { ttff_.reset(ResetType::Hot); }, this);
  dialog.exec();
}

void MonitorWindow::open_nmea_dialog() {
  NmeaOutputConfig initial = nmeaConfig_;
  // While the link is open the dialog starts from the port's real rate, so send_nmea_config only
  // switches when the user picks a different one.
  if (link_.is_open()) initial.baud = static_cast<uint32_t>(link_.baud());
  NmeaConfigDialog dialog(initial, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Kept before sending, so the next opening starts from these choices even while a closed link
  // sends nothing.
  nmeaConfig_ = dialog.config();
  send_nmea_config(nmeaConfig_);
}

}  // namespace merrow
