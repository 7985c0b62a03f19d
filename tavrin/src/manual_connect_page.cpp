#include "manual_connect_page.h"

#include "message_box.h"

#include <connection/connection_manager.h>
#include <plat/trace.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CManualConnect::CManualConnect(connection::CConnectionManager& manager, QWidget* parent)
    : SheetPage(parent), m_ManualConnect(manager), manager_(manager) {
  setObjectName(QStringLiteral("connectionPage"));
  BuildControls();
  pollTimer_.setInterval(kBatteryPollMs);
  connect(&pollTimer_, &QTimer::timeout, this, &CManualConnect::OnTimer);
}

// The page's template: the controls the logic object attaches to by name.
void CManualConnect::BuildControls() {
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };

  auto* nameGroup = new QGroupBox(tr("Device Name"), this);
  auto* nameEdit = new QLineEdit(nameGroup);
  named(nameEdit, "deviceNameEdit");
  nameEdit->setMaxLength(kDeviceNameMaxChars);
  auto* change = new QPushButton(tr("Change"), nameGroup);
  named(change, "changeButton");
  auto* nameLayout = new QHBoxLayout(nameGroup);
  nameLayout->addWidget(nameEdit, 1);
  nameLayout->addWidget(change);

  auto* connectionGroup = new QGroupBox(tr("Connection"), this);
  auto* portList = new QComboBox(connectionGroup);
  named(portList, "portList");
  auto* baudList = new QComboBox(connectionGroup);
  named(baudList, "baudList");
  baudList->hide();  // a connection uses 57600 unless an earlier one recorded another rate
  auto* connectButton = new QPushButton(tr("Connect"), connectionGroup);
  named(connectButton, "connectButton");
  auto* autoScan = new QPushButton(tr("Auto Scan"), connectionGroup);
  named(autoScan, "autoScanButton");
  auto* disconnectButton = new QPushButton(tr("Disconnect"), connectionGroup);
  named(disconnectButton, "disconnectButton");
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(new QLabel(tr("COM  Port:"), connectionGroup));
  portRow->addWidget(portList, 1);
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
  named(statusText, "statusText");
  auto* protocolText = new QLabel(tr("NMEA Mode"), statusGroup);
  named(protocolText, "protocolText");
  auto* batteryText = new QLabel(tr("N/A"), statusGroup);
  named(batteryText, "batteryText");
  auto* firmwareText = new QLabel(tr("N/A"), statusGroup);
  named(firmwareText, "firmwareText");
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
  named(factoryReset, "factoryResetButton");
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
  // A successful poll refreshes the status texts through the manager.
  if (manager_.PollBattery()) return;
  StopPollTimer();
  Messages().Show(this, tr("Connection is broken"));
}

void CManualConnect::OnInitDialog() {
  if (!m_ManualConnect.Create(this)) plat::Trace("m_ManualConnect.Create Error");
}

void CManualConnect::OnSetActive() {
  if (!m_ManualConnect.UpdateUI()) plat::Trace("m_ManualConnect.UpdateUI Error");
}

void CManualConnect::OnChange() {
  if (!m_ManualConnect.ChangeUnitID()) plat::Trace("m_ManualConnect.ChangeUnitID Error");
}

void CManualConnect::OnConnect() {
  if (!m_ManualConnect.Connect()) plat::Trace("m_ManualConnect.Connect Error");
}

void CManualConnect::OnAutoScan() {
  if (!m_ManualConnect.AutoScan()) plat::Trace("m_ManualConnect.AutoScan Error");
}

// The logic object traces its own failure here, as the factory reset does.
void CManualConnect::OnDisconnect() { m_ManualConnect.Disconnect(); }

void CManualConnect::OnFactoryReset() {
  if (!m_ManualConnect.FactoryReset()) plat::Trace("m_ManualConnect.FactoryReset Error");
}
