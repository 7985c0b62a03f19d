#include <datalog/connect_to_map_dialog.h>

#include <datalog/map_feed_texts.h>

#include <connection/connection_manager.h>
#include <page/qt_ui_poster.h>
#include <page/message_boxes.h>

#include <settings/page_logic.h>

#include "progress_page.h"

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

ConnectToMapDialog::ConnectToMapDialog(std::function<std::string()> mapAppPath, QWidget* parent)
    : QDialog(parent), widgets_(this), m_ConnectToMap(std::move(mapAppPath)) {
  page::InstallQtTranslator();
  setWindowTitle(tr("Connect to Map"));
  auto* layout = new QVBoxLayout(this);

  auto* sentences = new QGroupBox(tr("NMEA Sentences"));
  auto* sentenceRow = new QHBoxLayout(sentences);
  const std::pair<int, const char*> boxes[] = {
      {M::kIdRmc, "RMC"}, {M::kIdGga, "GGA"}, {M::kIdGll, "GLL"}, {M::kIdVtg, "VTG"}};
  for (const auto& [id, name] : boxes) {
    auto* box = new QCheckBox(QString::fromLatin1(name));
    sentenceRow->addWidget(box);
    widgets_.Add(id, box);
  }
  layout->addWidget(sentences);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("GPS Port:")), 0, 0);
  auto* gpsPort = new QLabel(tr("N/A"));
  grid->addWidget(gpsPort, 0, 1);
  widgets_.Add(M::kIdGpsPort, gpsPort);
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

  page_ = std::make_unique<ProgressPage>(&widgets_, M::kIdProgress, progress_);
  poster_ = std::make_unique<page::QtUiPoster>(this);
  ready_ =
      settings::TraceFailure(m_ConnectToMap.Create(page_.get(), poster_.get()), "m_ConnectToMap.Create") != 0;

  auto handler = [this](int (CSendNMEAToMap::*operation)(), const char* name) {
    return [this, operation, name] { settings::TraceFailure((m_ConnectToMap.*operation)(), name); };
  };
  connect(play, &QPushButton::clicked, this,
          handler(&CSendNMEAToMap::StartConnect, "m_ConnectToMap.StartConnect"));
  connect(pause, &QPushButton::clicked, this,
          handler(&CSendNMEAToMap::PauseConnect, "m_ConnectToMap.PauseConnect"));
  connect(stop, &QPushButton::clicked, this,
          handler(&CSendNMEAToMap::StopConnect, "m_ConnectToMap.StopConnect"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(network, &QCheckBox::toggled, this, [this] { m_ConnectToMap.UpdateUI(); });
}

ConnectToMapDialog::~ConnectToMapDialog() {
  if (!shutDown_) m_ConnectToMap.ShutDown();
}

QWidget* ConnectToMapDialog::ControlWidget(int id) const {
  return id == M::kIdProgress ? progress_ : widgets_.Widget(id);
}

void ConnectToMapDialog::done(int result) {
  if (!shutDown_) {
    shutDown_ = true;
    settings::TraceFailure(m_ConnectToMap.ShutDown(), "m_ConnectToMap.ShutDown");
  }
  QDialog::done(result);
}


void OpenConnectToMapDialog(connection::CConnectionManager& manager, QWidget* parent) {
  ConnectToMapDialog dialog([&manager] { return manager.MapAppPath(); }, parent);
  if (!dialog.Ready()) return;  // the message was shown; the dialog closes
  dialog.exec();
}

}  // namespace datalog
