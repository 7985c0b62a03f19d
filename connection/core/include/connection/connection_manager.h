// The one owner of the link to the receiver and of the login on it: opens a
// port (chosen or found by scanning), switches the receiver into the
// configuration protocol, logs in, asks for the password when the receiver is
// protected, caches its 92-byte parameter block, polls the battery, and logs
// out and closes on request or at exit. It also keeps the two persistent
// settings ("ComPort", "MapApp") and the version text.
//
// Every operation except the ones marked thread-safe belongs to the
// user-interface thread. Connect and AutoScan run the login on a worker
// thread while the user-interface thread waits in IConnectingWait::Run(); the
// worker never touches user-interface objects.
#pragma once

#include <connection/connection_ui.h>
#include <connection/link_jobs.h>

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
#include <thread>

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

  // ---- The user interface (none installed: messages are dropped, the wait
  // just waits for the worker, a password question counts as Cancel) ----
  // The manager's messages are all failures and carry the error icon.
  void SetMessages(page::IMessages* messages) { messages_ = messages; }
  void SetConnectingWait(IConnectingWait* wait) { wait_ = wait; }
  void SetPasswordPrompt(IPasswordPrompt* prompt) { passwordPrompt_ = prompt; }
  void SetPageLoaders(PageLoaders loaders) { loaders_ = std::move(loaders); }
  // The active page runs its activation handler again (connection lost).
  void SetActivePageRefresh(std::function<void()> refresh) { refreshActivePage_ = std::move(refresh); }
  // The connection page's status texts follow a successful battery poll.
  void SetBatteryStatusChanged(std::function<void()> changed) { batteryChanged_ = std::move(changed); }
  // The worker that runs the pages' receiver commands off the window's
  // thread. The two notifications above reach the window through its
  // user-interface thread when a job raises them.
  CLinkJobs& Jobs() { return jobs_; }

  // ---- Operations (results 1/0 unless said) ----
  // Registry settings and the version text.
  void Init();
  int LoadSettings();
  // Stores "ComPort" = port and takes it as comPort; shows "Failed to save
  // com port number" when the value cannot be written.
  int SaveComPort(uint32_t port);
  // Stores "MapApp" = path, the map application the Connect to Map dialog
  // starts, and takes it as mapAppPath as LoadSettings would read it back; 0
  // when the value cannot be written.
  int SaveMapAppPath(const std::string& path);
  int Connect(int port, int baud);
  int AutoScan();
  int Disconnect();
  // After an interrupt aborted the link under a running command: reopens the
  // port of a logged-in receiver for its two Logout frames, pauseMs apart
  // (the usual pause would outlast what a user waits after Ctrl-C), and
  // closes. Thread: the one that ran the command.
  int DisconnectQuickly(uint32_t pauseMs);
  bool IsConnected() const { return state_.load() == kConnected; }
  bool IsLoggedIn() const { return loggedIn_.load() != 0; }
  int PollBattery();
  int ReadAllParams();
  // The login sequence on the current link; 1 logged in with the block read.
  // Runs on the connection or scan thread.
  int LoginDevice();
  // One Ack, sent while the Enter Password question is open.
  void KeepAlive();

  // ---- Fields ----
  // The login writes the cached fields from the worker thread: read them
  // only while no Connect or AutoScan is running.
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

  // Set by the download and conversion jobs from their threads; while either
  // is set the battery poll stays off the link.
  void SetDownloadActive(bool active) { downloadActive_ = active ? 1 : 0; }
  bool DownloadActive() const { return downloadActive_.load() != 0; }
  void SetConvertActive(bool active) { convertActive_ = active; }
  bool ConvertActive() const { return convertActive_.load(); }

  FramedLink& Link() { return link_; }
  const FramedLink& Link() const { return link_; }

 private:
  enum class WorkerJob { kConnect, kScan };
  // Starts the worker, waits for it (or for Cancel), then joins it. Returns
  // false when the user cancelled.
  bool RunWorker(WorkerJob job);
  void ScanPorts();
  void JoinWorker();
  // Ends the running attempt's waits and blocked reads; thread-safe.
  void CancelWorker();
  // The Enter Password step: state 1 or 2.
  void AskPassword();
  void Show(const std::string& text);
  // Calls a window notification on the window's thread.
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
  std::atomic<uint32_t> batteryFailures_{0};
  std::atomic<uint32_t> downloadActive_{0};
  std::atomic<bool> convertActive_{false};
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

  // The connection or scan thread of the running attempt.
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::mutex pauseLock_;
  std::condition_variable pauseWake_;

  page::IMessages* messages_ = nullptr;
  IConnectingWait* wait_ = nullptr;
  IPasswordPrompt* passwordPrompt_ = nullptr;
  PageLoaders loaders_;
  std::function<void()> refreshActivePage_;
  std::function<void()> batteryChanged_;

  // Last member: its worker ends before the link it uses goes.
  CLinkJobs jobs_;
};

// The program's one manager, constructed on first use and destroyed at exit.
CConnectionManager& TheConnectionManager();

}  // namespace connection
