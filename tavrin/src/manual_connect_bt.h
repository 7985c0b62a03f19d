// The logic of the Connection page: it holds the page's controls and values
// and talks to the connection manager. Every operation returns 1 on success
// and 0 on failure, and 0 at once while no page is attached.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace connection {
class CConnectionManager;
}
class CManualConnect;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

inline constexpr int kDeviceNameMaxChars = 14;
inline constexpr int kComPortCount = 255;

class CManualConnectBT {
  Q_DECLARE_TR_FUNCTIONS(CManualConnectBT)

 public:
  explicit CManualConnectBT(connection::CConnectionManager& manager);

  int Create(CManualConnect* page);
  int LoadParams();
  int ReadUI();
  int UpdateUI();
  int UpdateStatus();
  int Connect();
  int AutoScan();
  int Disconnect();
  int ChangeUnitID();
  int FactoryReset();
  int SaveComPort();

  int PortIndex() const { return portIndex_; }
  int BaudIndex() const { return baudIndex_; }

 private:
  void Show(const QString& text);
  void StartPolling();
  void StopPolling();

  connection::CConnectionManager& manager_;
  CManualConnect* page_ = nullptr;

  QLineEdit* nameEdit_ = nullptr;
  QPushButton* changeButton_ = nullptr;
  QComboBox* portList_ = nullptr;
  QComboBox* baudList_ = nullptr;
  QPushButton* connectButton_ = nullptr;
  QPushButton* autoScanButton_ = nullptr;
  QPushButton* disconnectButton_ = nullptr;
  QPushButton* factoryResetButton_ = nullptr;
  QLabel* statusText_ = nullptr;
  QLabel* batteryText_ = nullptr;
  QLabel* firmwareText_ = nullptr;
  QLabel* protocolText_ = nullptr;

  int portIndex_ = 0;
  int baudIndex_;
  QString deviceName_;
};
