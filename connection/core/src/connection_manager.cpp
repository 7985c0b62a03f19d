#include <connection/connection_manager.h>

#include <page/texts.h>
#include <plat/open_failure.h>
#include <plat/machine.h>
#include <plat/trace.h>

namespace connection {

CConnectionManager::CConnectionManager() { m_CMDMsg.Initial(&link_); }

CConnectionManager::~CConnectionManager() {
  // A running job (a download the window let go of) finishes first; then
  // nothing else uses the link, so the logout runs here.
  owner_.Stop();
  DisconnectOnLink();
}

void CConnectionManager::Show(const std::string& text) {
  if (messages_) messages_->Show(text, page::MessageKind::kError);
}

void CConnectionManager::Notify(const std::function<void()>& notification) {
  if (notification) owner_.PostToCaller(notification);
}

void CConnectionManager::CancelAttempt() {
  {
    std::lock_guard<std::mutex> hold(pauseLock_);
    cancel_ = true;
  }
  pauseWake_.notify_all();
  // A read blocked for up to two seconds, or a write inside Login, returns
  // at once; every later one fails until the port is opened again.
  link_.AbortIo();
}

void CConnectionManager::Abort(uint32_t logoutPauseMs) {
  quickLogoutMs_ = logoutPauseMs > 0 ? logoutPauseMs : 1;
  CancelAttempt();
}

int CConnectionManager::OpenPortForAttempt(int port, int baud, std::string* why) {
  // Never leave a logged-in receiver behind when a new attempt starts.
  if (IsLoggedIn()) DisconnectOnLink();
  loggedIn_ = 0;
  state_ = kNotConnected;
  passwordRequired_ = 0;
  batteryFailures_ = 0;
  if (port < 0 || baud <= 0) return 0;
  if (link_.OpenPort(uint32_t(baud), port) == 0) return 1;
  // The failure is known on this thread only: its words travel with the result.
  *why = plat::OpenFailureTextForCom(port);
  return 0;
}

void CConnectionManager::Connect(int port, int baud, std::function<void(int)> done) {
  if (attempting_) {
    if (done) done(0);
    return;
  }
  attempting_ = true;
  cancel_ = false;
  struct Opening {
    int opened = 0;
    std::string why;
  };
  auto opening = std::make_shared<Opening>();
  owner_.Run(
      JobKind::kUser, [this, port, baud, opening] { opening->opened = OpenPortForAttempt(port, baud, &opening->why); },
      [this, port, baud, opening, done = std::move(done)]() mutable {
        if (!opening->opened) {
          if (port >= 0 && baud > 0) {
            Show(FailedToOpenText(port));
            // A cause the user can fix (permission, another program) gets its own words.
            if (!opening->why.empty()) Show(opening->why);
          }
          return Fail(std::move(done));
        }
        // The login may take the receiver's time-outs: the wait shows, with
        // its Cancel, until the result is back.
        auto loggedIn = std::make_shared<int>(0);
        if (wait_) wait_->Begin([this] { CancelAttempt(); });
        owner_.Run(
            JobKind::kUser, [this, loggedIn] { *loggedIn = !Cancelled() && LoginDevice() && !Cancelled(); },
            [this, loggedIn, done = std::move(done)]() mutable { AfterLogin(*loggedIn != 0, std::move(done)); });
      });
}

void CConnectionManager::AutoScan(std::function<void(int)> done) {
  if (attempting_) {
    if (done) done(0);
    return;
  }
  attempting_ = true;
  cancel_ = false;
  auto found = std::make_shared<int>(0);
  if (wait_) wait_->Begin([this] { CancelAttempt(); });
  owner_.Run(
      JobKind::kUser,
      [this, found] {
        if (IsLoggedIn()) DisconnectOnLink();
        loggedIn_ = 0;
        state_ = kNotConnected;
        passwordRequired_ = 0;
        batteryFailures_ = 0;
        *found = ScanPorts();
      },
      [this, found, done = std::move(done)]() mutable { AfterLogin(*found != 0, std::move(done)); });
}

int CConnectionManager::Connect(int port, int baud) {
  int result = 0;
  Connect(port, baud, [&result](int connected) { result = connected; });
  return result;
}

int CConnectionManager::AutoScan() {
  int result = 0;
  AutoScan([&result](int connected) { result = connected; });
  return result;
}

void CConnectionManager::AfterLogin(bool loggedIn, std::function<void(int)> done) {
  if (wait_) wait_->End();
  if (!loggedIn || Cancelled()) return Fail(std::move(done));
  if (passwordRequired_ == 1) return AskPassword(std::move(done));
  state_ = kConnected;
  Succeed(done);
}

void CConnectionManager::AskPassword(std::function<void(int)> done) {
  if (!passwordPrompt_) {
    state_ = kRefused;
    return Fail(std::move(done));
  }
  // The keep-alive is a request like any other, in its turn.
  auto keepAlive = [this] { owner_.Post([this] { KeepAlive(); }); };
  passwordPrompt_->Ask(keepAlive, [this, done = std::move(done)](bool ok, const std::string& typed) mutable {
    if (!ok) {
      state_ = kRefused;
      return Fail(std::move(done));
    }
    password_ = typed;
    auto verified = std::make_shared<bool>(false);
    owner_.Run(
        JobKind::kUser,
        // Anything but four digits is refused before it is sent.
        [this, typed, verified] { *verified = m_CMDMsg.VerifyPassword(typed.c_str()) == kResultOk; },
        [this, verified, done = std::move(done)]() mutable {
          if (*verified) {
            state_ = kConnected;
            return Succeed(done);
          }
          // Refused before the box opens, so nothing drawn meanwhile shows "Connected".
          state_ = kRefused;
          Show(page::Tr(kTextContextManager, kTextIncorrectPassword));
          Fail(std::move(done));
        });
  });
}

void CConnectionManager::Succeed(const std::function<void(int)>& done) {
  ReadAllParams();
  attempting_ = false;
  if (done) done(1);
}

void CConnectionManager::Fail(std::function<void(int)> done) {
  // A refused password, a cancel or a scan that found nothing leaves no
  // receiver logged in and no port held: the monitor must be able to open it.
  owner_.Run(JobKind::kUser, [this] { DisconnectOnLink(); },
             [this, done = std::move(done)] {
               state_ = kNotConnected;
               attempting_ = false;
               if (done) done(0);
             });
}

void CConnectionManager::Disconnect(std::function<void(int)> done) {
  auto closed = std::make_shared<int>(0);
  owner_.Run(JobKind::kUser, [this, closed] { *closed = DisconnectOnLink(); },
             [closed, done = std::move(done)] {
               if (done) done(*closed);
             });
}

int CConnectionManager::Disconnect() {
  if (owner_.OnOwnerThread()) return DisconnectOnLink();
  auto closed = std::make_shared<int>(1);
  Disconnect([closed](int result) { *closed = result; });
  return *closed;
}

int CConnectionManager::DisconnectOnLink() {
  const uint32_t quickMs = quickLogoutMs_.load();
  if (loggedIn_ && link_.IsOpen() && (Cancelled() || quickMs != 0)) {
    // The abort stays on the port until it is opened again: a receiver
    // that may have logged in gets the port reopened for its Logout.
    const int port = link_.PortNumber();
    const uint32_t baud = link_.BaudRate();
    if (link_.OpenPort(baud, port) != 0) loggedIn_ = 0;
  }
  if (loggedIn_ && quickMs != 0) {
    // The usual pause would outlast what a user waits after Ctrl-C.
    const uint8_t logout[1] = {kCmdLogout};
    link_.PurgeReceive();
    if (link_.BinWrite(logout, 1) == 0) {
      plat::Sleep(quickMs);
      if (link_.BinWrite(logout, 1) != 0) plat::Trace("Logout fail");
    } else {
      plat::Trace("Logout fail");
    }
  } else if (loggedIn_ && m_CMDMsg.Logout() != kResultOk) {
    plat::Trace("Logout fail");
  }
  loggedIn_ = 0;
  state_ = kNotConnected;
  if (link_.ClosePort() != 0) {
    plat::Trace("Disconnect BT com port fail");
    return 0;
  }
  return 1;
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
  DisconnectOnLink();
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
