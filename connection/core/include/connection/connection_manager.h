// The one owner of the link to the receiver and of the login on it: opens a
// port (chosen or found by scanning), switches the receiver into the
// configuration protocol, logs in, asks for the password when the receiver is
// protected, caches its 92-byte parameter block, polls the battery, and logs
// out and closes on request or at exit. It also keeps the two persistent
// settings ("ComPort", "MapApp") and the version text.
//
// It owns the link and the one thread that talks on it (LinkOwner): the
// login, the password check and its keep-alive, the battery poll, every
// page's commands, the logout and the datalog jobs all run there, in the
// order asked. The caller's side of each (the window's thread, or the
// command line's) only posts requests and gets their results as posted
// calls; it never waits for the receiver.
//
// Operations marked "owner" run on the owner's thread, the others on the
// caller's thread; thread-safe ones anywhere.
#pragma once

#include <connection/connection_ui.h>
#include <connection/link_owner.h>

#include <link/cmd_msg.h>
#include <link/framed_link.h>
#include <link/params.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace connection {

// The system's own texts; the messages under the translation context
// "CConnectionManager".
inline constexpr char kTextContextManager[] = "CConnectionManager";
inline constexpr char kRegistryKey[] = "SOFTWARE\\Tavrin\\Options";
inline constexpr char kComPortValue[] = "ComPort";
inline constexpr char kMapAppValue[] = "MapApp";
// Stored with its enclosing double quotes, as the string table has it.
inline constexpr char kTextFailedToOpenCom[] = "\"Failed to open COM%d\"";
// The same with the place holder of the translation files.
inline constexpr char kTextFailedToOpenComTr[] = "\"Failed to open COM%1\"";
inline constexpr char kTextIncorrectPassword[] = "Incorrect password !";
inline constexpr char kTextFailedToReadConfig[] = "Failed to read configuration data";
inline constexpr char kTextFailedToSaveComPort[] = "Failed to save com port number";
inline constexpr char kVersionPrefix[] = "Orletta : ";

inline constexpr uint32_t kScanBaud = 57600;
inline constexpr uint32_t kAckAttempts = 3;
inline constexpr uint32_t kAckPauseMs = 200;
inline constexpr uint32_t kBatteryFailureLimit = 3;
inline constexpr uint32_t kKeepAlivePeriodMs = 2000;
inline constexpr size_t kMapAppPathMax = 255;

enum ConnectionState : uint32_t {
  kNotConnected = 0,
  kConnected = 1,
  kRefused = 2,  // password wrong or not given; counts as not connected
};

// "Failed to open COM%d" formatted with the port, quotes included, in the
// user's language.
std::string FailedToOpenText(int port);

class CConnectionManager {
 public:
  CConnectionManager();
  // Ends a running attempt, then Disconnect (logout and close).
  ~CConnectionManager();
  CConnectionManager(const CConnectionManager&) = delete;
  CConnectionManager& operator=(const CConnectionManager&) = delete;

  // ---- The user interface (none installed: messages are dropped, no wait
  // is shown, a password question counts as Cancel) ----
  // The manager's messages are all failures and carry the error icon.
  void SetMessages(page::IMessages* messages) { messages_ = messages; }
  void SetConnectingWait(IConnectingWait* wait) { wait_ = wait; }
  void SetPasswordPrompt(IPasswordPrompt* prompt) { passwordPrompt_ = prompt; }
  void SetPageLoaders(PageLoaders loaders) { loaders_ = std::move(loaders); }
  // The active page runs its activation handler again (connection lost).
  void SetActivePageRefresh(std::function<void()> refresh) { refreshActivePage_ = std::move(refresh); }
  // The connection page's status texts follow a successful battery poll.
  void SetBatteryStatusChanged(std::function<void()> changed) { batteryChanged_ = std::move(changed); }
  // The owner of the link's thread. The two notifications above reach the
  // caller's thread as posted calls.
  LinkOwner& Owner() { return owner_; }

  // ---- Operations (results 1/0 unless said) ----
  // Registry settings and the version text.
  void Init();
  int LoadSettings();
  // Stores "ComPort" = port and takes it as comPort; shows "Failed to save
  // com port number" when the value cannot be written.
  int SaveComPort(uint32_t port);
  // Stores "MapApp" = path, the map application the Connect to Map dialog
  // starts, and takes it as mapAppPath; 0 (and nothing changed) when the
  // value cannot be written or is longer than kMapAppPathMax, which would
  // not be read back whole.
  int SaveMapAppPath(const std::string& path);
  // A connection attempt: the port opened, the login, the password question
  // and its check, the pages loaded; done(1) connected or done(0) on the
  // caller's thread. A failed attempt is logged out and closed before done.
  void Connect(int port, int baud, std::function<void(int)> done);
  void AutoScan(std::function<void(int)> done);
  // The same for a caller without a window (command line, tests): returns
  // the result once done has run. With a window the result comes later and
  // these give 0: use the forms above.
  int Connect(int port, int baud);
  int AutoScan();
  bool Attempting() const { return attempting_; }
  // The Connecting wait's Cancel: the attempt's I/O is aborted and it ends
  // as failed. Thread-safe.
  void CancelAttempt();
  // An interrupt of the program (Ctrl-C): the running command's I/O is
  // aborted, and the logout that follows reopens the port and keeps its
  // pause to pauseMs, since the user is waiting for the end. Thread-safe.
  void Abort(uint32_t logoutPauseMs);
  // Logout and close, as a request; done(1/0) on the caller's thread.
  void Disconnect(std::function<void(int)> done);
  // The same without a window, or from a request's own work; 1/0.
  int Disconnect();
  bool IsConnected() const { return state_.load() == kConnected; }
  // Counts the connections made: 1 for the first, a new number for each
  // later one, so that a page can tell another receiver from the one it asked.
  uint32_t ConnectionSerial() const { return connectionSerial_.load(); }
  bool IsLoggedIn() const { return loggedIn_.load() != 0; }
  // owner: one poll; 0 when the connection was found broken (then
  // disconnected, and the active page refreshed).
  int PollBattery();
  // The pages copy the cached block (caller's thread).
  int ReadAllParams();
  // owner: the login sequence on the current link; 1 logged in with the
  // block read.
  int LoginDevice();
  // owner: one Ack, sent while the Enter Password question is open.
  void KeepAlive();

  // ---- Fields ----
  // The login writes the cached fields on the owner's thread: read them
  // on the caller's thread only after an attempt's done.
  uint32_t ComPort() const { return comPort_; }
  const std::string& MapAppPath() const { return mapAppPath_; }
  const std::string& RegistryKeyPath() const { return registryKey_; }
  const std::string& DeviceName() const { return deviceName_; }
  void SetDeviceName(const std::string& name) { deviceName_ = name; }
  const std::string& FirmwareVersion() const { return firmwareVersion_; }
  uint32_t PasswordRequired() const { return passwordRequired_.load(); }
  void SetPasswordRequired(uint32_t required) { passwordRequired_ = required ? 1 : 0; }
  uint32_t BatteryLow() const { return batteryLow_.load(); }
  uint32_t BatteryFailures() const { return batteryFailures_.load(); }
  uint32_t NmeaMode() const { return nmeaMode_; }
  void SetNmeaMode(uint32_t nmea) { nmeaMode_ = nmea ? 1 : 0; }
  uint8_t Variant() const { return variant_; }
  const std::array<uint8_t, kAllParamSize>& AllParamsBlock() const { return allParams_; }
  AllParams DecodedParams() const { return AllParams::Decode(allParams_); }
  const std::string& VersionText() const { return versionText_; }
  uint32_t State() const { return state_.load(); }
  uint32_t LoggedIn() const { return loggedIn_.load(); }
  const std::string& Password() const { return password_; }

  // The job states live with the owner: while either is set the battery
  // poll stays off the link.
  void SetDownloadActive(bool active) { owner_.SetDownloadActive(active); }
  bool DownloadActive() const { return owner_.DownloadActive(); }
  void SetConvertActive(bool active) { owner_.SetConvertActive(active); }
  bool ConvertActive() const { return owner_.ConvertActive(); }

  // owner: the link itself, for the requests' work.
  FramedLink& Link() { return link_; }
  const FramedLink& Link() const { return link_; }

 private:
  // owner: the attempt's first step; 1 when the port is open, else 0 with
  // the cause the user can fix (or nothing) in why.
  int OpenPortForAttempt(int port, int baud, std::string* why);
  int ScanPorts();
  // owner: logout (after an abort on a port opened again) and close.
  int DisconnectOnLink();
  // Caller's side of an attempt's end.
  void AfterLogin(bool loggedIn, std::function<void(int)> done);
  void AskPassword(std::function<void(int)> done);
  void Succeed(const std::function<void(int)>& done);
  void Fail(std::function<void(int)> done);
  void Show(const std::string& text);
  // Calls a window notification on the caller's thread.
  void Notify(const std::function<void()>& notification);
  // Sleeps unless the attempt is cancelled; false when cancelled.
  bool PauseUnlessCancelled(uint32_t ms);
  bool Cancelled() const { return cancel_.load(); }

  FramedLink link_;

 public:
  CMDMsg m_CMDMsg;  // bound to link_

 private:
  std::string mapAppPath_;
  uint32_t comPort_ = 1;
  std::atomic<uint32_t> passwordRequired_{0};
  std::atomic<uint32_t> state_{kNotConnected};
  std::atomic<uint32_t> connectionSerial_{0};
  std::atomic<uint32_t> batteryFailures_{0};
  std::string versionText_;
  std::atomic<uint32_t> batteryLow_{0};
  std::string password_;
  std::string deviceName_;
  std::string firmwareVersion_;
  uint32_t nmeaMode_ = 1;
  std::atomic<uint32_t> loggedIn_{0};
  std::string registryKey_ = kRegistryKey;
  uint8_t variant_ = 0;
  std::array<uint8_t, kAllParamSize> allParams_{};

  bool attempting_ = false;  // caller's thread
  std::atomic<bool> cancel_{false};
  std::atomic<uint32_t> quickLogoutMs_{0};  // nonzero after Abort
  std::mutex pauseLock_;
  std::condition_variable pauseWake_;

  page::IMessages* messages_ = nullptr;
  IConnectingWait* wait_ = nullptr;
  IPasswordPrompt* passwordPrompt_ = nullptr;
  PageLoaders loaders_;
  std::function<void()> refreshActivePage_;
  std::function<void()> batteryChanged_;

  // Last member: its thread ends before the link it uses goes.
  LinkOwner owner_;
};

// The program's one manager, constructed on first use and destroyed at exit.
CConnectionManager& TheConnectionManager();

}  // namespace connection
