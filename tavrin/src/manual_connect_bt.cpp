/*
 * Logic behind the Connection page. Create finds the page's controls by object name, fills the
 * port list with COM1 to COM255 and the baud list from kBaudRates, and only then attaches the
 * page; until then every operation returns 0. LoadParams copies the manager's values into the
 * fields, ReadUI copies the controls into the fields, and UpdateUI pushes the fields and the
 * manager's state back onto the controls. Connect, AutoScan, Disconnect, ChangeUnitID and
 * FactoryReset call the manager, report through message boxes and start or stop the page's poll
 * timer.
 */
#include "manual_connect_bt.h"

#include "manual_connect_page.h"
#include "message_box.h"

#include <connection/connection_manager.h>
#include <link/serial_port.h>
#include <plat/trace.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kDefaultBaudIndex = 4;  // 57600
// Ties the default index to the table, so reordering kBaudRates breaks the build instead of
// silently changing the default.
static_assert(kBaudRates[kDefaultBaudIndex] == 57600);
// Entry count of kBaudRates, used by Connect to bound baudIndex_ before indexing the table.
constexpr int kBaudRateCount = int(sizeof(kBaudRates) / sizeof(kBaudRates[0]));

// A stored port number that is not one of COM1 ... COM255 gives no index.
int PortIndexOf(int64_t port) {
  // Port 3 gives index 2; port 0 or 256 gives -1, which UpdateUI traces and SaveComPort refuses.
  return port >= 1 && port <= kComPortCount ? int(port - 1) : -1;
}

template <typename T>
T* Control(CManualConnect* page, const char* name) {
  // Searches all descendants by object name; a missing control or one of another type gives null.
  return page->findChild<T*>(QLatin1String(name));
}

}  // namespace

CManualConnectBT::CManualConnectBT(connection::CConnectionManager& manager)
    : manager_(manager), baudIndex_(kDefaultBaudIndex) {}

int CManualConnectBT::Create(CManualConnect* page) {
  if (!page) return 0;
  nameEdit_ = Control<QLineEdit>(page, "deviceNameEdit");
  changeButton_ = Control<QPushButton>(page, "changeButton");
  portList_ = Control<QComboBox>(page, "portList");
  baudList_ = Control<QComboBox>(page, "baudList");
  connectButton_ = Control<QPushButton>(page, "connectButton");
  autoScanButton_ = Control<QPushButton>(page, "autoScanButton");
  disconnectButton_ = Control<QPushButton>(page, "disconnectButton");
  factoryResetButton_ = Control<QPushButton>(page, "factoryResetButton");
  statusText_ = Control<QLabel>(page, "statusText");
  batteryText_ = Control<QLabel>(page, "batteryText");
  firmwareText_ = Control<QLabel>(page, "firmwareText");
  protocolText_ = Control<QLabel>(page, "protocolText");
  for (QWidget* control :
       {static_cast<QWidget*>(nameEdit_), static_cast<QWidget*>(changeButton_),
        static_cast<QWidget*>(portList_), static_cast<QWidget*>(baudList_),
        static_cast<QWidget*>(connectButton_), static_cast<QWidget*>(autoScanButton_),
        static_cast<QWidget*>(disconnectButton_), static_cast<QWidget*>(factoryResetButton_),
        static_cast<QWidget*>(statusText_), static_cast<QWidget*>(batteryText_),
        static_cast<QWidget*>(firmwareText_), static_cast<QWidget*>(protocolText_)}) {
    // One missing control fails Create and leaves page_ null, so no later call touches a null
    // control.
    if (!control) return 0;
  }
  page_ = page;

  portList_->clear();
  for (int port = 1; port <= kComPortCount; ++port)
    portList_->addItem(QStringLiteral("COM%1").arg(port));
  baudList_->clear();
  for (uint32_t rate : kBaudRates) baudList_->addItem(QString::number(rate));

  // Only the port comes from the manager here; the baud index keeps the constructor's default.
  portIndex_ = PortIndexOf(manager_.ComPort());
  return UpdateUI();
}

int CManualConnectBT::LoadParams() {
  if (!page_) return 0;
  deviceName_ = QString::fromLatin1(manager_.DeviceName());
  // Updates the fields only; the controls show these values at the next UpdateUI.
  baudIndex_ = BaudRateIndex(manager_.Link().BaudRate());
  portIndex_ = PortIndexOf(manager_.Link().PortNumber());
  return 1;
}

int CManualConnectBT::ReadUI() {
  if (!page_) return 0;
  portIndex_ = portList_->currentIndex();
  baudIndex_ = baudList_->currentIndex();
  deviceName_ = nameEdit_->text();
  return 1;
}

int CManualConnectBT::UpdateUI() {
  if (!page_) return 0;
  const bool connected = manager_.IsConnected();
  changeButton_->setEnabled(connected);
  nameEdit_->setEnabled(connected);
  disconnectButton_->setEnabled(connected);
  factoryResetButton_->setEnabled(connected);
  connectButton_->setEnabled(!connected);
  autoScanButton_->setEnabled(!connected);
  portList_->setEnabled(!connected);

  // An out-of-range index is only traced, and the list keeps whatever it showed before.
  if (portIndex_ < 0 || portIndex_ >= portList_->count())
    plat::Trace("CManualConnectBT: port <= 0");
  else
    portList_->setCurrentIndex(portIndex_);
  if (baudIndex_ < 0 || baudIndex_ >= baudList_->count())
    plat::Trace("CManualConnectBT: illegal Baudrate");
  else
    baudList_->setCurrentIndex(baudIndex_);

  UpdateStatus();
  protocolText_->setText(manager_.NmeaMode() ? tr("NMEA Mode") : tr("SiRF Mode"));
  nameEdit_->setText(deviceName_);
  firmwareText_->setText(QString::fromLatin1(manager_.FirmwareVersion()));
  return 1;
}

int CManualConnectBT::UpdateStatus() {
  if (!page_) return 0;
  statusText_->setText(manager_.IsConnected() ? tr("Connected") : tr("Not Connected"));
  batteryText_->setText(manager_.BatteryLow() ? tr("Low") : tr("High"));
  return 1;
}

int CManualConnectBT::Connect() {
  if (!page_) return 0;
  ReadUI();
  // Index 4 gives 57600, per the assert above; an index outside the table passes 0. The port is
  // the index plus one, so index 2 connects COM3.
  const int baud = baudIndex_ >= 0 && baudIndex_ < kBaudRateCount ? int(kBaudRates[baudIndex_]) : 0;
  const int connected = manager_.Connect(portIndex_ + 1, baud);
  // The port is stored only after a connection succeeds.
  if (connected) SaveComPort();
  UpdateUI();
  page_->setFocus();
  if (connected) {
    Show(tr("Set up connection with device"));
    StartPolling();
  } else {
    Show(tr("Failed to set up connection "));
  }
  return connected;
}

int CManualConnectBT::AutoScan() {
  if (!page_) return 0;
  if (!manager_.AutoScan()) {
    Show(tr("Failed to set up connection "));
    return 0;
  }
  SaveComPort();
  // AutoScan picks the port itself, so the index is derived again from the manager's stored port.
  portIndex_ = PortIndexOf(manager_.ComPort());
  UpdateUI();
  Show(tr("Set up connection with device"));
  StartPolling();
  return 1;
}

int CManualConnectBT::Disconnect() {
  if (!page_) return 0;
  const int closed = manager_.Disconnect();
  if (closed)
    UpdateUI();
  else
    plat::Trace("m_ManualConnect.Disconnect Error");
  // Polling stops even when the disconnect fails.
  StopPolling();
  return closed;
}

int CManualConnectBT::ChangeUnitID() {
  if (!page_) return 0;
  ReadUI();
  if (deviceName_.isEmpty()) {
    Show(tr("Please input device name"));
    return 0;
  }
  // The receiver keeps one byte a character; what Latin-1 cannot hold
  // becomes "?" rather than growing past the 14 bytes.
  const QByteArray name = deviceName_.left(kDeviceNameMaxChars).toLatin1();
  // A nonzero result means the receiver refused; the manager's copy of the name changes only after
  // it accepts.
  if (manager_.m_CMDMsg.SetDeviceName(name.constData()) != 0) {
    Show(tr("Failed to change device name"));
    return 0;
  }
  manager_.SetDeviceName(name.toStdString());
  Show(tr("Successful"));
  return 1;
}

int CManualConnectBT::FactoryReset() {
  if (!page_) return 0;
  // Answering no returns 1, so a declined reset is not reported as a failure.
  if (!Messages().Ask(page_, tr("Factory Reset will do the following actions : \n"
                                "Reset all parameters, delete all datalogs and disconnect "
                                "Bluetooth connection\nAre you sure?")))
    return 1;
  if (manager_.m_CMDMsg.FactoryReset() != 0) {
    Show(tr("Failed to factory reset the device"));
    return 0;
  }
  // Disconnect also stops polling and refreshes the controls, but only when the link closes; the
  // later StopPolling covers a failed disconnect.
  Disconnect();
  Show(tr("Successful"));
  StopPolling();
  return 1;
}

int CManualConnectBT::SaveComPort() {
  if (!page_) return 0;
  if (portIndex_ < 0) return 0;
  // Turns the zero-based list index back into a port number, e.g. index 2 saves port 3.
  return manager_.SaveComPort(uint32_t(portIndex_) + 1);
}

void CManualConnectBT::Show(const QString& text) { Messages().Show(page_, text); }
void CManualConnectBT::StartPolling() { page_->StartPollTimer(); }
void CManualConnectBT::StopPolling() { page_->StopPollTimer(); }
