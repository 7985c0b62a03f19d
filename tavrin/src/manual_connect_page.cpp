#include "manual_connect_page.h"

#include "port_list.h"

#include <connection/connection_manager.h>
#include <connection/device_name.h>
#include <plat/trace.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using B = CManualConnectBT;

CManualConnect::CManualConnect(connection::CConnectionManager& manager, QWidget* parent)
    : SheetPage(parent), m_ManualConnect(manager), manager_(manager), page_(this) {
  setObjectName(QStringLiteral("connectionPage"));
  BuildControls();
  pollTimer_.setInterval(kBatteryPollMs);
  connect(&pollTimer_, &QTimer::timeout, this, &CManualConnect::OnTimer);
  // The logic starts and stops the timer from the results it gets back,
  // always on this page's thread.
  m_ManualConnect.SetWindow({[this](bool running) { running ? StartPollTimer() : StopPollTimer(); },
                             [this] { setFocus(); }});
}

// The page's template: the controls the logic object reaches by their ids.
// Each keeps a readable object name for the tests and screenshots.
void CManualConnect::BuildControls() {
  auto add = [this](int id, QWidget* w, const char* name) {
    page_.Add(id, w);
    w->setObjectName(QLatin1String(name));
    return w;
  };

  auto* nameGroup = new QGroupBox(tr("Device Name"), this);
  auto* nameEdit = new QLineEdit(nameGroup);
  add(B::kIdDeviceName, nameEdit, "deviceNameEdit");
  nameEdit->setMaxLength(int(connection::kDeviceNameMaxChars));
  auto* change = new QPushButton(tr("Change"), nameGroup);
  add(B::kIdChange, change, "changeButton");
  auto* nameLayout = new QHBoxLayout(nameGroup);
  nameLayout->addWidget(nameEdit, 1);
  nameLayout->addWidget(change);

  auto* connectionGroup = new QGroupBox(tr("Connection"), this);
  portList_ = new PortList(connectionGroup);
  add(B::kIdPortList, portList_, "portList");
  auto* baudList = new QComboBox(connectionGroup);
  add(B::kIdBaudList, baudList, "baudList");
  baudList->hide();  // a connection uses 57600 unless an earlier one recorded another rate
  auto* connectButton = new QPushButton(tr("Connect"), connectionGroup);
  add(B::kIdConnect, connectButton, "connectButton");
  auto* autoScan = new QPushButton(tr("Auto Scan"), connectionGroup);
  add(B::kIdAutoScan, autoScan, "autoScanButton");
  auto* disconnectButton = new QPushButton(tr("Disconnect"), connectionGroup);
  add(B::kIdDisconnect, disconnectButton, "disconnectButton");
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(new QLabel(tr("COM  Port:"), connectionGroup));
  portRow->addWidget(portList_, 1);
  portRow->addWidget(baudList);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(connectButton);
  buttonRow->addWidget(autoScan);
  buttonRow->addWidget(disconnectButton);
  auto* connectionLayout = new QVBoxLayout(connectionGroup);
  connectionLayout->addLayout(portRow);
  connectionLayout->addLayout(buttonRow);

  auto* statusGroup = new QGroupBox(tr("Status"), this);
  auto* statusText = new QLabel(tr("Not Connected"), statusGroup);
  add(B::kIdStatus, statusText, "statusText");
  auto* protocolText = new QLabel(tr("NMEA Mode"), statusGroup);
  add(B::kIdProtocol, protocolText, "protocolText");
  auto* batteryText = new QLabel(tr("N/A"), statusGroup);
  add(B::kIdBattery, batteryText, "batteryText");
  auto* firmwareText = new QLabel(tr("N/A"), statusGroup);
  add(B::kIdFirmware, firmwareText, "firmwareText");
  firmwareText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* statusLayout = new QGridLayout(statusGroup);
  statusLayout->addWidget(statusText, 0, 0, 1, 2);
  statusLayout->addWidget(protocolText, 0, 2);
  statusLayout->addWidget(new QLabel(tr("Battery:"), statusGroup), 1, 0);
  statusLayout->addWidget(batteryText, 1, 1, 1, 2);
  statusLayout->addWidget(new QLabel(tr("Firmware :"), statusGroup), 2, 0);
  statusLayout->addWidget(firmwareText, 2, 1, 1, 2);
  statusLayout->setColumnStretch(1, 1);

  auto* factoryReset = new QPushButton(tr("Factory Reset"), this);
  add(B::kIdFactoryReset, factoryReset, "factoryResetButton");
  auto* resetRow = new QHBoxLayout;
  resetRow->addStretch();
  resetRow->addWidget(factoryReset);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameGroup);
  layout->addWidget(connectionGroup);
  layout->addWidget(statusGroup);
  layout->addLayout(resetRow);
  layout->addStretch();

  connect(change, &QPushButton::clicked, this, &CManualConnect::OnChange);
  connect(connectButton, &QPushButton::clicked, this, &CManualConnect::OnConnect);
  connect(autoScan, &QPushButton::clicked, this, &CManualConnect::OnAutoScan);
  connect(disconnectButton, &QPushButton::clicked, this, &CManualConnect::OnDisconnect);
  connect(factoryReset, &QPushButton::clicked, this, &CManualConnect::OnFactoryReset);
}

void CManualConnect::StartPollTimer() { pollTimer_.start(); }
void CManualConnect::StopPollTimer() { pollTimer_.stop(); }

void CManualConnect::OnTimer() {
  // The previous poll (a quiet receiver takes its time-outs) or a click
  // still has the link: this tick is not queued behind it.
  if (manager_.Owner().Busy()) return;
  auto alive = std::make_shared<int>(1);
  manager_.Owner().Run(
      connection::JobKind::kBackground, [this, alive] { *alive = manager_.PollBattery(); },
      [this, alive] {
        // A successful poll refreshes the status texts through the manager.
        if (*alive) return;
        StopPollTimer();
        page_.Messages().Show(tr("Connection is broken").toStdString(), page::MessageKind::kError);
      });
}

void CManualConnect::OnInitDialog() {
  if (!m_ManualConnect.Create(&page_)) plat::Trace("m_ManualConnect.Create Error");
}

void CManualConnect::OnSetActive() {
  if (!m_ManualConnect.UpdateUI()) plat::Trace("m_ManualConnect.UpdateUI Error");
}

// Each handler asks the logic, which reads the controls here and sends the
// receiver's part to the link's owner; it traces its own failures when the
// result comes back.
void CManualConnect::OnChange() { m_ManualConnect.ChangeUnitID(); }

void CManualConnect::OnConnect() {
  // A second click while an attempt runs is no new attempt.
  if (manager_.Attempting()) return;
  m_ManualConnect.Connect();
}

void CManualConnect::OnAutoScan() {
  if (manager_.Attempting()) return;
  m_ManualConnect.AutoScan();
}

void CManualConnect::OnDisconnect() { m_ManualConnect.Disconnect(); }

void CManualConnect::OnFactoryReset() { m_ManualConnect.FactoryReset(); }
