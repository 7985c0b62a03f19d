#include <connection/connection_manager.h>

#include <page/texts.h>
#include <plat/open_failure.h>
#include <plat/machine.h>
#include <plat/trace.h>

namespace connection {

CConnectionManager::CConnectionManager() { m_CMDMsg.Initial(&link_); }

CConnectionManager::~CConnectionManager() {
  jobs_.Stop();
  if (worker_.joinable()) {
    CancelWorker();
    JoinWorker();
  }
  Disconnect();
}

void CConnectionManager::Show(const std::string& text) {
  if (messages_) messages_->Show(text, page::MessageKind::kError);
}

void CConnectionManager::Notify(const std::function<void()>& notification) {
  if (!notification) return;
  if (page::IUiPoster* ui = jobs_.UiThread())
    ui->Post(notification);
  else
    notification();
}

void CConnectionManager::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

void CConnectionManager::CancelWorker() {
  {
    std::lock_guard<std::mutex> hold(pauseLock_);
    cancel_ = true;
  }
  pauseWake_.notify_all();
  // A read blocked for up to two seconds, or a write inside Login, returns
  // at once; every later one fails until the port is opened again.
  link_.AbortIo();
}

bool CConnectionManager::RunWorker(WorkerJob job) {
  JoinWorker();
  cancel_ = false;
  if (wait_) wait_->Begin();
  IConnectingWait* wait = wait_;
  worker_ = std::thread([this, job, wait] {
    if (job == WorkerJob::kScan) {
      ScanPorts();
    } else if (LoginDevice() && !Cancelled()) {
      state_ = kConnected;
    }
    if (wait) wait->RequestClose();
  });
  const WaitResult result = wait ? wait->Run() : WaitResult::kClosedByWorker;
  if (result == WaitResult::kCancelled) CancelWorker();
  // Short even after Cancel: the aborted link fails every step at once.
  JoinWorker();
  if (result == WaitResult::kClosedByWorker) return true;

  // The attempt's outcome is discarded. The abort stays on the port until it
  // is opened again, so a receiver that already logged in gets the port
  // reopened for its Logout.
  state_ = kNotConnected;
  if (loggedIn_ && link_.IsOpen()) {
    const int port = link_.PortNumber();
    const uint32_t baud = link_.BaudRate();
    if (link_.OpenPort(baud, port) != 0) loggedIn_ = 0;
  }
  return false;
}

void CConnectionManager::AskPassword() {
  std::string typed;
  const bool ok = passwordPrompt_ && passwordPrompt_->Ask([this] { KeepAlive(); }, &typed);
  if (!ok) {
    state_ = kRefused;
    return;
  }
  password_ = typed;
  // Anything but four digits is refused before it is sent.
  if (m_CMDMsg.VerifyPassword(password_.c_str()) == kResultOk) {
    state_ = kConnected;
  } else {
    // Refused before the box opens, so nothing drawn meanwhile shows "Connected".
    state_ = kRefused;
    Show(page::Tr(kTextContextManager, kTextIncorrectPassword));
  }
}

int CConnectionManager::Connect(int port, int baud) {
  JoinWorker();
  // Never leave a logged-in receiver behind when a new attempt starts.
  if (IsLoggedIn()) Disconnect();
  loggedIn_ = 0;
  if (port < 0 || baud <= 0) return 0;
  if (link_.OpenPort(uint32_t(baud), port) != 0) {
    Show(FailedToOpenText(port));
    // A cause the user can fix (permission, another program) gets its own words.
    if (const std::string why = plat::OpenFailureTextForCom(port); !why.empty()) Show(why);
    return 0;
  }
  passwordRequired_ = 0;
  state_ = kNotConnected;
  batteryFailures_ = 0;
  if (RunWorker(WorkerJob::kConnect) && passwordRequired_ == 1) AskPassword();
  if (state_ == kConnected) {
    ReadAllParams();
    return 1;
  }
  Disconnect();
  return 0;
}

int CConnectionManager::AutoScan() {
  JoinWorker();
  if (IsLoggedIn()) Disconnect();
  loggedIn_ = 0;
  passwordRequired_ = 0;
  state_ = kNotConnected;
  batteryFailures_ = 0;
  if (RunWorker(WorkerJob::kScan) && passwordRequired_ == 1) AskPassword();
  if (state_ == kConnected) {
    ReadAllParams();
    return 1;
  }
  // A refused password, a cancel or a scan that found nothing leaves no
  // receiver logged in and no port held: the monitor must be able to open it.
  Disconnect();
  return 0;
}

int CConnectionManager::Disconnect() {
  if (loggedIn_ && m_CMDMsg.Logout() != kResultOk) plat::Trace("Logout fail");
  loggedIn_ = 0;
  state_ = kNotConnected;
  if (link_.ClosePort() != 0) {
    plat::Trace("Disconnect BT com port fail");
    return 0;
  }
  return 1;
}

int CConnectionManager::DisconnectQuickly(uint32_t pauseMs) {
  if (loggedIn_ && link_.IsOpen()) {
    const int port = link_.PortNumber();
    const uint32_t baud = link_.BaudRate();
    // Opening again clears the abort that ended the command.
    if (link_.OpenPort(baud, port) == 0) {
      const uint8_t logout[1] = {kCmdLogout};
      link_.PurgeReceive();
      if (link_.BinWrite(logout, 1) == 0) {
        plat::Sleep(pauseMs);
        if (link_.BinWrite(logout, 1) != 0) plat::Trace("Logout fail");
      } else {
        plat::Trace("Logout fail");
      }
    }
  }
  loggedIn_ = 0;
  state_ = kNotConnected;
  return link_.ClosePort() == 0 ? 1 : 0;
}

int CConnectionManager::PollBattery() {
  if (DownloadActive() || ConvertActive() || !IsConnected()) return 1;
  uint8_t level = 0;
  if (m_CMDMsg.GetBattery(&level) == kResultOk) {
    batteryFailures_ = 0;
    batteryLow_ = level != 0 ? 1 : 0;
    Notify(batteryChanged_);
    return 1;
  }
  if (++batteryFailures_ < kBatteryFailureLimit) return 1;
  // The count starts afresh for the next connection.
  batteryFailures_ = 0;
  Disconnect();
  Notify(refreshActivePage_);
  return 0;
}

int CConnectionManager::ReadAllParams() {
  auto load = [](const std::function<int()>& loader, const char* failure) {
    if (loader && !loader()) plat::Trace(failure);
  };
  load(loaders_.connectionPage, "Fail to get ManualConnect parameters");
  load(loaders_.navigationPage, "Fail to get Navigation parameters");
  load(loaders_.datalogPage, "Fail to get DataLogger parameters");
  load(loaders_.powerPage, "Fail to get DataLogger parameters");
  return 1;
}

}  // namespace connection
