// The logic of the Connection page: it reaches the page's controls by their
// dialog ids and talks to the connection manager. It is the one place of the
// rename and factory-reset rules; the Qt page and tavrinctl both call it.
// Every operation returns 1 on success and 0 on failure, and 0 at once while
// no page is attached. The receiver's part of an operation is a request to
// the link's owner: its messages come with the result, on the page's
// thread. With a window the operation returns 1 once it is asked for, and
// traces its own failure later; without one (command line, tests) the
// result is in when it returns.
#pragma once

#include <page/page_controls.h>

#include <functional>
#include <string>

namespace connection {
class CConnectionManager;
}

// The translation context of the page's texts.
inline constexpr char kManualConnectContext[] = "CManualConnectBT";
inline constexpr int kComPortCount = 255;

class CManualConnectBT {
 public:
  // The page's controls.
  static constexpr int kIdDeviceName = 1005;
  static constexpr int kIdChange = 1016;
  static constexpr int kIdPortList = 1017;
  static constexpr int kIdBaudList = 1018;
  static constexpr int kIdConnect = 1045;
  static constexpr int kIdAutoScan = 1015;
  static constexpr int kIdDisconnect = 1008;
  static constexpr int kIdFactoryReset = 1003;
  static constexpr int kIdStatus = 1067;
  static constexpr int kIdBattery = 1068;
  static constexpr int kIdFirmware = 1002;
  static constexpr int kIdProtocol = 1026;

  // What the window does besides its controls: timer 1 (the battery poll)
  // and taking the focus. Either may be left empty.
  struct Window {
    std::function<void(bool running)> pollTimer;
    std::function<void()> takeFocus;
  };

  explicit CManualConnectBT(connection::CConnectionManager& manager);
  void SetWindow(Window window) { window_ = std::move(window); }

  int Create(page::IPage* page);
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
  // The name as the page shows it (UTF-8).
  const std::string& DeviceName() const { return deviceName_; }

 private:
  void Show(const char* text, page::MessageKind kind);
  void SetPolling(bool running);
  page::IControl* C(int id) const { return page_->Control(id); }

  connection::CConnectionManager& manager_;
  page::IPage* page_ = nullptr;
  Window window_;

  int portIndex_ = 0;
  int baudIndex_;
  std::string deviceName_;
};
