// The modal "Connecting" wait. The connection or scan thread ends it through
// RequestClose(), which only posts a queued call to the user-interface
// thread; the user ends it with Cancel.
#pragma once

#include <connection/connection_ui.h>

#include <QDialog>

#include <atomic>

class ConnectingDialog : public QDialog, public connection::IConnectingWait {
  Q_OBJECT

 public:
  explicit ConnectingDialog(QWidget* parent = nullptr);

  void Begin() override;
  connection::WaitResult Run() override;
  void RequestClose() override;  // any thread

  void reject() override;  // Cancel, Escape, the window's close

 private:
  enum class Outcome { kPending, kClosedByWorker, kCancelled };
  void OnCloseRequest(unsigned round);

  // Which wait a close request belongs to; a request of an earlier wait that
  // arrives late must not end the current one.
  std::atomic<unsigned> round_{0};
  // Whichever comes first, the worker's close or Cancel, decides the wait.
  Outcome outcome_ = Outcome::kPending;  // user-interface thread only
};
