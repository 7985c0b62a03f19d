/*
 * Builds the Connect to Map dialog, registers each control under the CSendNMEAToMap id the logic
 * knows it by, and hands them to that logic through a ProgressPage that adds the progress bar.
 * Clicks, combo choices and line edits then call the logic's methods, and a failed call is traced
 * under its name. The logic is shut down once: done() sets shutDown_ before calling ShutDown, and
 * the destructor calls it only if done() never ran. OpenConnectToMapDialog ties the map program's
 * path to the connection manager and runs the dialog only when the logic's Create succeeded.
 */
#include <datalog/connect_to_map_dialog.h>
#include <page/child_signals.h>

#include <datalog/map_feed_texts.h>

#include <connection/connection_manager.h>
#include <page/qt_ui_poster.h>
#include <page/message_boxes.h>

#include <settings/page_logic.h>

#include "progress_page.h"
#include "qt_file_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace datalog {
namespace {

using M = CSendNMEAToMap;

}  // namespace

// m_ConnectToMap is given the raw pointer held by files_, so files_ must be built before it and
// outlive it.
ConnectToMapDialog::ConnectToMapDialog(std::function<std::string()> mapAppPath,
                                       std::function<bool(const std::string&)> storeMapAppPath, QWidget* parent)
    : QDialog(parent),
      widgets_(this),
      files_(std::make_unique<QtFileDialogs>(this)),
      m_ConnectToMap(std::move(mapAppPath), std::move(storeMapAppPath), files_.get()) {
  page::InstallQtTranslator();
  setWindowTitle(tr("Connect to Map"));
  auto* layout = new QVBoxLayout(this);

  auto* sentences = new QGroupBox(tr("NMEA Sentences"));
  auto* sentenceRow = new QHBoxLayout(sentences);
  // The sentence boxes are laid out in this order, RMC first, each under the logic's id for that
  // sentence.
  const std::pair<int, const char*> boxes[] = {
      {M::kIdRmc, "RMC"}, {M::kIdGga, "GGA"}, {M::kIdGll, "GLL"}, {M::kIdVtg, "VTG"}};
  for (const auto& [id, name] : boxes) {
    auto* box = new QCheckBox(QString::fromLatin1(name));
    sentenceRow->addWidget(box);
    widgets_.Add(id, box);
  }
  layout->addWidget(sentences);

  auto* grid = new QGridLayout;
  // The port and, beside it, the device the map program must open.
  grid->addWidget(new QLabel(tr("GPS Port:")), 0, 0);
  auto* portRow = new QHBoxLayout;
  // The port reads "N/A" until the logic writes the real one.
  auto* gpsPort = new QLabel(tr("N/A"));
  auto* gpsDevice = new QLabel;
  gpsDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);
  gpsDevice->setToolTip(tr("The map program opens this device"));
  portRow->addWidget(gpsPort);
  portRow->addWidget(gpsDevice, 1);
  grid->addLayout(portRow, 0, 1);
  widgets_.Add(M::kIdGpsPort, gpsPort);
  widgets_.Add(M::kIdGpsDevice, gpsDevice);
  grid->addWidget(new QLabel(tr("Baud Rate:")), 1, 0);
  auto* baud = new QComboBox;
  grid->addWidget(baud, 1, 1);
  widgets_.Add(M::kIdBaud, baud);
  grid->addWidget(new QLabel(tr("Play Speed:")), 2, 0);
  auto* speed = new QComboBox;
  grid->addWidget(speed, 2, 1);
  widgets_.Add(M::kIdSpeed, speed);
  auto* network = new QCheckBox(tr("Network"));
  network->setToolTip(tr("Also serve the NMEA lines to every client of this TCP port"));
  auto* networkPort = new QLineEdit;
  grid->addWidget(network, 3, 0);
  grid->addWidget(networkPort, 3, 1);
  widgets_.Add(M::kIdNetwork, network);
  widgets_.Add(M::kIdNetworkPort, networkPort);
  // The map application, started at the first Play; stored as it changes.
  grid->addWidget(new QLabel(tr("Map program:")), 4, 0);
  auto* mapRow = new QHBoxLayout;
  auto* mapApp = new QLineEdit;
  mapApp->setMinimumWidth(260);
  auto* mapBrowse = new QPushButton(QStringLiteral("..."));
  mapBrowse->setAutoDefault(false);
  mapBrowse->setFixedWidth(32);
  mapRow->addWidget(mapApp, 1);
  mapRow->addWidget(mapBrowse);
  grid->addLayout(mapRow, 4, 1);
  widgets_.Add(M::kIdMapApp, mapApp);
  widgets_.Add(M::kIdMapAppBrowse, mapBrowse);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto* autoReplay = new QCheckBox(tr("Auto Replay"));
  layout->addWidget(autoReplay);
  widgets_.Add(M::kIdAutoReplay, autoReplay);

  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  layout->addWidget(progress_);

  auto* buttons = new QHBoxLayout;
  auto* play = new QPushButton(tr("Play"));
  auto* pause = new QPushButton(tr("Pause"));
  auto* stop = new QPushButton(tr("Stop"));
  auto* close = new QPushButton(tr("Close"));
  for (auto* b : {play, pause, stop, close}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  widgets_.Add(M::kIdPlay, play);
  widgets_.Add(M::kIdPause, pause);
  widgets_.Add(M::kIdStop, stop);
  widgets_.Add(M::kIdOk, close);
  layout->addLayout(buttons);

  // page_ answers kIdProgress with progress_ and every other id with widgets_. It must exist
  // before Create, which receives it.
  page_ = std::make_unique<ProgressPage>(&widgets_, M::kIdProgress, progress_);
  poster_ = std::make_unique<page::QtUiPoster>(this);
  // ready_ is true when the result passed back through TraceFailure is nonzero;
  // OpenConnectToMapDialog reads it through Ready().
  ready_ =
      settings::TraceFailure(m_ConnectToMap.Create(page_.get(), poster_.get()), "m_ConnectToMap.Create") != 0;

  // Builds a slot from a member function of the logic and its name, so each connection below runs
  // that operation and traces its failure under that name.
  auto handler = [this](int (CSendNMEAToMap::*operation)(), const char* name) {
    return [this, operation, name] { settings::TraceFailure((m_ConnectToMap.*operation)(), name); };
  };
  connect(play, &QPushButton::clicked, this,
          handler(&CSendNMEAToMap::StartConnect, "m_ConnectToMap.StartConnect"));
  connect(pause, &QPushButton::clicked, this,
          handler(&CSendNMEAToMap::PauseConnect, "m_ConnectToMap.PauseConnect"));
  connect(stop, &QPushButton::clicked, this,
          handler(&CSendNMEAToMap::StopConnect, "m_ConnectToMap.StopConnect"));
  // Close only accepts; the shutdown happens in done(), which accept reaches.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // A change to the Network box only refreshes the controls, and its result is not traced.
  connect(network, &QCheckBox::toggled, this, [this] { m_ConnectToMap.UpdateUI(); });
  connect(speed, &QComboBox::activated, this,
          handler(&CSendNMEAToMap::SpeedChanged, "m_ConnectToMap.SpeedChanged"));
  connect(mapApp, &QLineEdit::editingFinished, this,
          handler(&CSendNMEAToMap::MapAppChanged, "m_ConnectToMap.MapAppChanged"));
  connect(mapBrowse, &QPushButton::clicked, this,
          handler(&CSendNMEAToMap::ChooseMapApp, "m_ConnectToMap.ChooseMapApp"));
}

ConnectToMapDialog::~ConnectToMapDialog() {
  page::CutChildSignals(this);
  // Reached without done() when the dialog is destroyed unclosed, as in OpenConnectToMapDialog
  // when Create failed; the logic is then shut down here.
  if (!shutDown_) m_ConnectToMap.ShutDown();
}

// The progress bar is not in widgets_, so its id is answered separately.
QWidget* ConnectToMapDialog::ControlWidget(int id) const {
  return id == M::kIdProgress ? progress_ : widgets_.Widget(id);
}

// shutDown_ is set before the call, so neither a second done() nor the destructor runs ShutDown
// again.
void ConnectToMapDialog::done(int result) {
  if (!shutDown_) {
    shutDown_ = true;
    settings::TraceFailure(m_ConnectToMap.ShutDown(), "m_ConnectToMap.ShutDown");
  }
  QDialog::done(result);
}


// The manager is captured by reference; the dialog, and so the lambdas, live only inside this
// call.
void OpenConnectToMapDialog(connection::CConnectionManager& manager, QWidget* parent) {
  ConnectToMapDialog dialog([&manager] { return manager.MapAppPath(); },
                            [&manager](const std::string& path) { return manager.SaveMapAppPath(path) != 0; },
                            parent);
  if (!dialog.Ready()) return;  // the message was shown; the dialog closes
  // exec runs the dialog's own event loop and returns once it is closed.
  dialog.exec();
}

}  // namespace datalog
