/*
 * Drives the Connection page's controls and passes the receiver's work to the connection manager
 * or its link owner. Create attaches a page only when all twelve controls exist, fills the port
 * and baud lists, and draws. Each operation reads the controls into portIndex_, baudIndex_ and
 * deviceName_, asks for the work, and redraws in the completion. List indexes are zero-based, so
 * port numbers are index + 1. Results travel through a shared int that starts at 1 and is
 * overwritten by the completion.
 */
#include <connection/manual_connect_bt.h>

#include <connection/connection_manager.h>
#include <connection/device_name.h>
#include <page/texts.h>
#include <link/serial_port.h>
#include <plat/trace.h>

#include <memory>

namespace {

constexpr int kDefaultBaudIndex = 4;  // 57600
// Ties the default index to the 57600 entry should kBaudRates change.
static_assert(kBaudRates[kDefaultBaudIndex] == 57600);
// Bounds the baud index before it reads kBaudRates.
constexpr int kBaudRateCount = int(sizeof(kBaudRates) / sizeof(kBaudRates[0]));

// The page's texts, under the translation context kManualConnectContext.
constexpr const char* kTextConnected = QT_TRANSLATE_NOOP("CManualConnectBT", "Connected");
constexpr const char* kTextNotConnected = QT_TRANSLATE_NOOP("CManualConnectBT", "Not Connected");
constexpr const char* kTextLow = QT_TRANSLATE_NOOP("CManualConnectBT", "Low");
constexpr const char* kTextHigh = QT_TRANSLATE_NOOP("CManualConnectBT", "High");
constexpr const char* kTextNmeaMode = QT_TRANSLATE_NOOP("CManualConnectBT", "NMEA Mode");
constexpr const char* kTextSirfMode = QT_TRANSLATE_NOOP("CManualConnectBT", "SiRF Mode");
constexpr const char* kTextSetUp = QT_TRANSLATE_NOOP("CManualConnectBT", "Set up connection with device");
constexpr const char* kTextSetUpFailed =
    QT_TRANSLATE_NOOP("CManualConnectBT", "Failed to set up connection ");
constexpr const char* kTextInputName = QT_TRANSLATE_NOOP("CManualConnectBT", "Please input device name");
constexpr const char* kTextNameFailed = QT_TRANSLATE_NOOP("CManualConnectBT", "Failed to change device name");
constexpr const char* kTextNameControl =
    QT_TRANSLATE_NOOP("CManualConnectBT", "The device name can not hold control characters");
constexpr const char* kTextSuccessful = QT_TRANSLATE_NOOP("CManualConnectBT", "Successful");
constexpr const char* kTextResetQuestion = QT_TRANSLATE_NOOP(
    "CManualConnectBT",
    "Factory Reset will do the following actions : \n"
    "Reset all parameters, delete all datalogs and disconnect Bluetooth connection\n"
    "Are you sure?");
constexpr const char* kTextResetFailed =
    QT_TRANSLATE_NOOP("CManualConnectBT", "Failed to factory reset the device");

std::string Tr(const char* text) { return page::Tr(kManualConnectContext, text); }

// A stored port number that is not one of COM1 ... COM255 gives no index.
int PortIndexOf(int64_t port) { return port >= 1 && port <= kComPortCount ? int(port - 1) : -1; }

}  // namespace

using page::MessageKind;

CManualConnectBT::CManualConnectBT(connection::CConnectionManager& manager)
    : manager_(manager), baudIndex_(kDefaultBaudIndex) {}

int CManualConnectBT::Create(page::IPage* page) {
  if (!page) return 0;
  // Every control is checked before page_ is set, because C() dereferences what Control returns; a
  // page missing one stays unattached and each operation keeps returning 0.
  for (int id : {kIdDeviceName, kIdChange, kIdPortList, kIdBaudList, kIdConnect, kIdAutoScan,
                 kIdDisconnect, kIdFactoryReset, kIdStatus, kIdBattery, kIdFirmware, kIdProtocol}) {
    if (!page->Control(id)) return 0;
  }
  page_ = page;

  page::IControl* ports = C(kIdPortList);
  while (ports->Count() > 0) ports->DeleteItem(ports->Count() - 1);
  // Item i is COM(i+1), matching PortIndexOf: COM1 is index 0, COM255 index 254.
  for (int port = 1; port <= kComPortCount; ++port) ports->AddItem("COM" + std::to_string(port));
  page::IControl* bauds = C(kIdBaudList);
  while (bauds->Count() > 0) bauds->DeleteItem(bauds->Count() - 1);
  for (uint32_t rate : kBaudRates) bauds->AddItem(std::to_string(rate));

  // A stored port of 3 selects index 2; 0 or 300 gives -1, and UpdateUI then only traces and
  // leaves the selection alone.
  portIndex_ = PortIndexOf(manager_.ComPort());
  return UpdateUI();
}

int CManualConnectBT::LoadParams() {
  if (!page_) return 0;
  // The manager keeps the receiver's Latin-1 bytes; the page holds UTF-8.
  deviceName_ = connection::DisplayDeviceName(manager_.DeviceName());
  baudIndex_ = BaudRateIndex(manager_.Link().BaudRate());
  portIndex_ = PortIndexOf(manager_.Link().PortNumber());
  return 1;
}

int CManualConnectBT::ReadUI() {
  if (!page_) return 0;
  portIndex_ = C(kIdPortList)->Selection();
  baudIndex_ = C(kIdBaudList)->Selection();
  deviceName_ = C(kIdDeviceName)->Text();
  return 1;
}

int CManualConnectBT::UpdateUI() {
  if (!page_) return 0;
  const bool connected = manager_.IsConnected();
  // Rename, name field, disconnect and reset work only while connected; connect, scan and the port
  // list only while not. The baud list stays as it is.
  for (int id : {kIdChange, kIdDeviceName, kIdDisconnect, kIdFactoryReset}) C(id)->Enable(connected);
  for (int id : {kIdConnect, kIdAutoScan, kIdPortList}) C(id)->Enable(!connected);

  if (portIndex_ < 0 || portIndex_ >= C(kIdPortList)->Count())
    plat::Trace("CManualConnectBT: port <= 0");
  else
    C(kIdPortList)->SetSelection(portIndex_);
  if (baudIndex_ < 0 || baudIndex_ >= C(kIdBaudList)->Count())
    plat::Trace("CManualConnectBT: illegal Baudrate");
  else
    C(kIdBaudList)->SetSelection(baudIndex_);

  UpdateStatus();
  C(kIdProtocol)->SetText(Tr(manager_.NmeaMode() ? kTextNmeaMode : kTextSirfMode));
  C(kIdDeviceName)->SetText(deviceName_);
  // The firmware bytes go through the same Latin-1 to UTF-8 conversion, ending at the first NUL.
  C(kIdFirmware)->SetText(connection::DisplayDeviceName(manager_.FirmwareVersion()));
  return 1;
}

int CManualConnectBT::UpdateStatus() {
  if (!page_) return 0;
  C(kIdStatus)->SetText(Tr(manager_.IsConnected() ? kTextConnected : kTextNotConnected));
  C(kIdBattery)->SetText(Tr(manager_.BatteryLow() ? kTextLow : kTextHigh));
  return 1;
}

int CManualConnectBT::Connect() {
  if (!page_) return 0;
  ReadUI();
  // A baud index outside the table gives 0; the manager's Connect then fails without opening a
  // port and without port messages, so only this page's failure text appears.
  const int baud = baudIndex_ >= 0 && baudIndex_ < kBaudRateCount ? int(kBaudRates[baudIndex_]) : 0;
  // With a window the completion comes later, so 1 means asked for; without one the manager's Run
  // drains before returning and the completion has already written the outcome.
  auto result = std::make_shared<int>(1);
  manager_.Connect(portIndex_ + 1, baud, [this, result](int connected) {
    *result = connected;
    // The port is saved only after a successful login.
    if (connected) SaveComPort();
    UpdateUI();
    if (window_.takeFocus) window_.takeFocus();
    if (connected) {
      Show(kTextSetUp, page::MessageKind::kInformation);
      SetPolling(true);
    } else {
      Show(kTextSetUpFailed, page::MessageKind::kError);
      plat::Trace("m_ManualConnect.Connect Error");
    }
  });
  return *result;
}

int CManualConnectBT::AutoScan() {
  if (!page_) return 0;
  auto result = std::make_shared<int>(1);
  manager_.AutoScan([this, result](int connected) {
    *result = connected;
    if (!connected) {
      Show(kTextSetUpFailed, page::MessageKind::kError);
      plat::Trace("m_ManualConnect.AutoScan Error");
      return;
    }
    SaveComPort();
    // The scan picked the port, so the selection follows the manager's port.
    portIndex_ = PortIndexOf(manager_.ComPort());
    UpdateUI();
    Show(kTextSetUp, page::MessageKind::kInformation);
    SetPolling(true);
  });
  return *result;
}

int CManualConnectBT::Disconnect() {
  if (!page_) return 0;
  // The poll timer stops on this thread before the disconnect request is queued.
  SetPolling(false);
  auto result = std::make_shared<int>(1);
  manager_.Disconnect([this, result](int closed) {
    *result = closed;
    // On failure the page is not redrawn and keeps showing the connected state.
    if (closed)
      UpdateUI();
    else
      plat::Trace("m_ManualConnect.Disconnect Error");
  });
  return *result;
}

int CManualConnectBT::ChangeUnitID() {
  if (!page_) return 0;
  ReadUI();
  if (deviceName_.empty()) {
    Show(kTextInputName, page::MessageKind::kWarning);
    return 0;
  }
  // A line feed in the name would break the header of every datalog file.
  if (connection::HasControlCharacter(deviceName_)) {
    Show(kTextNameControl, page::MessageKind::kWarning);
    return 0;
  }
  // One rule for every front end: the first 14 characters, one byte each;
  // what Latin-1 cannot hold becomes "?" rather than growing past 14 bytes.
  const std::string name = connection::ReceiverDeviceName(deviceName_);
  // Receiver form: "Café" becomes 4 bytes with é as one byte, and a character Latin-1 lacks, such
  // as a euro sign, becomes "?".
  auto result = std::make_shared<int>(1);
  auto sent = std::make_shared<bool>(false);
  // A name left empty by the conversion (text starting with a NUL passes the checks above) is
  // never sent; SetDeviceName returns 0 on success.
  manager_.Owner().Run(
      connection::JobKind::kUser,
      [this, name, sent] { *sent = !name.empty() && manager_.m_CMDMsg.SetDeviceName(name.c_str()) == 0; },
      [this, name, sent, result] {
        if (!*sent) {
          *result = 0;
          Show(kTextNameFailed, page::MessageKind::kError);
          plat::Trace("m_ManualConnect.ChangeUnitID Error");
          return;
        }
        // The manager's copy changes only once the receiver accepted; the page's copy turns back
        // into UTF-8, so any "?" replacement is what the page keeps.
        manager_.SetDeviceName(name);
        deviceName_ = connection::DisplayDeviceName(name);
        Show(kTextSuccessful, page::MessageKind::kInformation);
      });
  return *result;
}

int CManualConnectBT::FactoryReset() {
  if (!page_) return 0;
  // Declining asks nothing of the receiver and counts as success.
  if (!page_->Messages().Ask(Tr(kTextResetQuestion))) return 1;
  // The reset and the disconnect it implies are one request: no other
  // command comes between them.
  SetPolling(false);
  auto result = std::make_shared<int>(1);
  auto reset = std::make_shared<bool>(false);
  // From this work, manager_.Disconnect sees it is on the owner's thread and logs out and closes
  // at once rather than queueing a request.
  manager_.Owner().Run(
      connection::JobKind::kUser,
      [this, reset] {
        *reset = manager_.m_CMDMsg.FactoryReset() == 0;
        // A failed disconnect is only traced: the reset still reports success.
        if (*reset && !manager_.Disconnect()) plat::Trace("m_ManualConnect.Disconnect Error");
      },
      [this, reset, result] {
        if (!*reset) {
          *result = 0;
          Show(kTextResetFailed, page::MessageKind::kError);
          plat::Trace("m_ManualConnect.FactoryReset Error");
          return;
        }
        // Now disconnected, the redraw disables rename and reset and enables connecting again.
        UpdateUI();
        Show(kTextSuccessful, page::MessageKind::kInformation);
      });
  return *result;
}

int CManualConnectBT::SaveComPort() {
  if (!page_) return 0;
  // With no port selected nothing is saved; otherwise the COM number is index + 1.
  if (portIndex_ < 0) return 0;
  return manager_.SaveComPort(uint32_t(portIndex_) + 1);
}

// Relies on page_ being set; every caller returns early while it is not.
void CManualConnectBT::Show(const char* text, page::MessageKind kind) { page_->Messages().Show(Tr(text), kind); }

void CManualConnectBT::SetPolling(bool running) {
  if (window_.pollTimer) window_.pollTimer(running);
}
