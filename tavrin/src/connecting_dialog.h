// The "Connecting" wait: shown window-modal while an attempt's request runs
// on the link's owner, and closed when its result comes back. Cancel asks
// the manager to abort the attempt; the result that follows closes it.
#pragma once

#include <connection/connection_ui.h>

#include <QDialog>

#include <functional>

class ConnectingDialog : public QDialog, public connection::IConnectingWait {
  Q_OBJECT

 public:
  explicit ConnectingDialog(QWidget* parent = nullptr);

  void Begin(std::function<void()> cancel) override;
  void End() override;

  void reject() override;  // Cancel, Escape, the window's close

 private:
  std::function<void()> cancel_;
};
