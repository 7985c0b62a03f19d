// What the tavrin GUI tests share: message boxes answered by the test, a
// simulated receiver entered in the device map, the main sheet on a fresh
// connection manager, and a way to act in a modal dialog while the code
// under test waits in it.
#pragma once

#include "../platform/temp_root.h"
#include "../support/recording_messages.h"

#include <app_style.h>
#include <connection/connection_manager.h>
#include <main_sheet.h>
#include <manual_connect_page.h>
#include <page/message_boxes.h>
#include <plat/device_map.h>
#include <plat/registry.h>
#include <sim/receiver.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The shared message double as the program's boxes while it lives: it
// records every message and its kind, and answers questions from its queue
// (Cancel when empty, and the question is still recorded so that a test sees
// it was asked). Only the window's thread shows messages.
class ScriptedMessages : public RecordingMessages {
 public:
  ScriptedMessages() {
    answer = false;
    page::ReplaceMessageBoxes(this);
  }
  ~ScriptedMessages() override { page::ReplaceMessageBoxes(nullptr); }
};

// The recorded texts as Qt's, for comparing with QStringList.
inline QStringList QTexts(const std::vector<std::string>& texts) {
  QStringList list;
  for (const auto& text : texts) list << QString::fromStdString(text);
  return list;
}

// Turns the window's thread until the link's owner has nothing left for it
// and no connection attempt waits for an answer.
inline bool SettleLink(connection::CConnectionManager& manager, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (manager.Owner().Busy() || manager.Attempting()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(2);
  }
  QApplication::processEvents();
  return true;
}

// A connection as the Connect button makes it, with the test's loop turning
// until its result is in: 1 connected, 0 not (-1 no result in time).
inline int ConnectAndSettle(connection::CConnectionManager& manager, int port, int baud = 57600) {
  auto result = std::make_shared<int>(-1);
  manager.Connect(port, baud, [result](int connected) { *result = connected; });
  QElapsedTimer clock;
  clock.start();
  while (*result < 0 && clock.elapsed() < 60000) QTest::qWait(2);
  return *result;
}

// A simulated receiver running behind COM<port>.
class SimOnCom {
 public:
  SimOnCom(int port, sim::ReceiverOptions options = {}) : receiver(std::move(options)) {
    started = receiver.Start() == 0 && plat::MapComPort(port, receiver.DevicePath());
  }
  // Frames of the configuration protocol received with this command ID.
  size_t FramesWithId(uint8_t id, size_t from = 0) const {
    const auto frames = receiver.ReceivedFrames();
    return size_t(std::count_if(frames.begin() + std::min(from, frames.size()), frames.end(),
                                [id](const sim::Bytes& f) { return !f.empty() && f[0] == id; }));
  }

  sim::Receiver receiver;
  bool started = false;
};

inline sim::ReceiverOptions QuickReceiver() {
  sim::ReceiverOptions options;
  options.epochMs = 200;  // a scanned port talks soon
  return options;
}

// The main sheet on its own manager, initialised and shown (offscreen).
class SheetUnderTest {
 public:
  SheetUnderTest() : sheet(manager) {
    sheet.OnInitDialog();
    sheet.show();
    page = sheet.ConnectionPage();
  }

  template <typename T>
  T* Control(const char* name) const {
    return page->findChild<T*>(QLatin1String(name));
  }
  QString Text(const char* label) const { return Control<QLabel>(label)->text(); }
  // Clicks and lets the requests it started finish, completions included.
  void Click(const char* button) {
    QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
    WaitForLink();
  }
  // The test's own loop turns the window's thread meanwhile: the product
  // never waits like this.
  void WaitForLink(int timeoutMs = 60000) { SettleLink(manager, timeoutMs); }
  // One battery poll as timer 1 would start it, waited out.
  void Poll() {
    page->OnTimer();
    WaitForLink();
    QApplication::processEvents();  // the manager's own notifications
  }
  void SelectPort(int port) { Control<QComboBox>("portList")->setCurrentIndex(port - 1); }
  bool ShowsConnected() const {
    return Control<QPushButton>("disconnectButton")->isEnabled() &&
           Control<QPushButton>("factoryResetButton")->isEnabled() &&
           Control<QPushButton>("changeButton")->isEnabled() &&
           Control<QLineEdit>("deviceNameEdit")->isEnabled() &&
           !Control<QPushButton>("connectButton")->isEnabled() &&
           !Control<QPushButton>("autoScanButton")->isEnabled() &&
           !Control<QComboBox>("portList")->isEnabled() && Text("statusText") == "Connected";
  }
  bool ShowsNotConnected() const {
    return !Control<QPushButton>("disconnectButton")->isEnabled() &&
           !Control<QPushButton>("factoryResetButton")->isEnabled() &&
           !Control<QPushButton>("changeButton")->isEnabled() &&
           !Control<QLineEdit>("deviceNameEdit")->isEnabled() &&
           Control<QPushButton>("connectButton")->isEnabled() &&
           Control<QPushButton>("autoScanButton")->isEnabled() &&
           Control<QComboBox>("portList")->isEnabled() && Text("statusText") == "Not Connected";
  }

  // The program's style, before any page is made.
  struct InstalledStyle {
    InstalledStyle() { AppStyle::Install(); }
  } style;
  connection::CConnectionManager manager;
  CMainDlg sheet;
  CManualConnect* page = nullptr;
};

inline std::optional<uint32_t> StoredComPort() {
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  if (!key) return std::nullopt;
  return key->QueryDword(connection::kComPortValue);
}

inline bool StoreComPort(uint32_t port) {
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  return key && key->SetDword(connection::kComPortValue, port) &&
         key->SetString(connection::kMapAppValue, "");
}

// Runs action on the modal dialog named name as soon as it is the active
// modal widget. opened() tells afterwards whether it ever came.
class WhenModalOpens {
 public:
  WhenModalOpens(const QString& name, std::function<void(QDialog*)> action, int timeoutMs = 15000)
      : name_(name), action_(std::move(action)), timeoutMs_(timeoutMs) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
    clock_.start();
  }
  bool opened() const { return opened_; }

 private:
  void Poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog->objectName() == name_ && dialog->isVisible()) {
      timer_.stop();
      opened_ = true;
      action_(dialog);
    } else if (clock_.elapsed() > timeoutMs_) {
      timer_.stop();
    }
  }

  QString name_;
  std::function<void(QDialog*)> action_;
  int timeoutMs_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool opened_ = false;
};

inline void ClickChild(QWidget* parent, const char* name) {
  QTest::mouseClick(parent->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}
