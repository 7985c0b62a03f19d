// The "Connection" page: a thin window whose handlers call the logic object
// m_ManualConnect and trace its failures. Timer 1 polls the battery every
// 2000 ms while connected. Every receiver command (the battery poll, Connect,
// Auto Scan, Change, Disconnect, Factory Reset) is a request to the link's
// owner, so a receiver that goes quiet never stops the window; Connect and
// Auto Scan show the "Connecting" wait until their result comes back.
#pragma once

#include "sheet_page.h"

#include <connection/manual_connect_bt.h>
#include <page/qt_page.h>

#include <QTimer>

namespace connection {
class CConnectionManager;
}
class PortList;

inline constexpr int kBatteryPollMs = 2000;

class CManualConnect : public SheetPage {
  Q_OBJECT

 public:
  explicit CManualConnect(connection::CConnectionManager& manager, QWidget* parent = nullptr);

  CManualConnectBT m_ManualConnect;

  void StartPollTimer();
  void StopPollTimer();
  bool PollTimerActive() const { return pollTimer_.isActive(); }
  // One tick of timer 1; tests call it instead of waiting for the timer.
  // A tick while the link is still busy is skipped.
  void OnTimer();
  PortList* Ports() const { return portList_; }

 protected:
  void OnInitDialog() override;
  void OnSetActive() override;

 private:
  void BuildControls();
  void OnChange();
  void OnConnect();
  void OnAutoScan();
  void OnDisconnect();
  void OnFactoryReset();

  connection::CConnectionManager& manager_;
  page::QtPage page_;
  PortList* portList_ = nullptr;
  QTimer pollTimer_;
};
