// The "Connection" page: a thin window whose handlers call the logic object
// m_ManualConnect and trace its failures. Timer 1 polls the battery every
// 2000 ms while connected.
#pragma once

#include "manual_connect_bt.h"
#include "sheet_page.h"

#include <QTimer>

namespace connection {
class CConnectionManager;
}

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
  void OnTimer();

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
  QTimer pollTimer_;
};
