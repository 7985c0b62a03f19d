// The "Data Log" dialog, and the window recording the receiver's output to
// Log.nmea or COM1 as the user chose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <plat/device_map.h>
#include <plat/registry.h>
#include <sim/receiver.h>

#include "../../platform/temp_root.h"
#include "../pty_pair.h"
#include <monitor/ui/capture_log_dialog.h>
#include "fake_prompt.h"
#include <monitor/ui/monitor_window.h>
#include <monitor/startup.h>

namespace {

using namespace merrow;
using namespace std::chrono_literals;
using merrow_test::FakePrompt;

// Finds a radio button by object name; it is null if the dialog has none by that name.
QRadioButton* radio(const QWidget& w, const char* name) { return w.findChild<QRadioButton*>(name); }

// The constructor takes the stored settings, the port the monitor reads (3, so COM1 is free) and a
// status callback. The callback is empty here, so the label stays blank.
TEST(CaptureLogDialog, ShowsTheStoredChoiceAndReturnsTheNewOne) {
  CaptureLogDialog dialog({CaptureTarget::File, true}, 3, {});
  EXPECT_EQ(dialog.windowTitle(), "Data Log");
  ASSERT_NE(dialog.findChild<QGroupBox*>(), nullptr);
  EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Data Log Path");
  EXPECT_EQ(radio(dialog, "none")->text(), "None");
  EXPECT_EQ(radio(dialog, "com1")->text(), "COM1");
  EXPECT_EQ(radio(dialog, "file")->text(), "To Log.nmea");
  auto* overwrite = dialog.findChild<QCheckBox*>("overwrite");
  EXPECT_EQ(overwrite->text(), "Overwrite");
  EXPECT_TRUE(radio(dialog, "file")->isChecked());
  EXPECT_TRUE(overwrite->isChecked());
  EXPECT_TRUE(overwrite->isEnabled());
  const QString where = radio(dialog, "file")->toolTip();
  EXPECT_TRUE(where.contains("working directory") && where.contains("gpsApiTest.txt")) << where.toStdString();
  ASSERT_NE(dialog.findChild<QLabel*>("status"), nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>("status")->text(), "") << "no log running";

  radio(dialog, "none")->setChecked(true);
  EXPECT_FALSE(overwrite->isEnabled()) << "only the file is overwritten";
  // The Overwrite flag is kept in the result even when None is chosen.
  EXPECT_EQ(dialog.settings(), (CaptureSettings{CaptureTarget::None, true}));
  radio(dialog, "com1")->setChecked(true);
  overwrite->setChecked(false);
  EXPECT_EQ(dialog.settings(), (CaptureSettings{CaptureTarget::Com1, false}));

  // With a callback, the status label shows its text at once.
  CaptureLogDialog running({CaptureTarget::None, false}, 3, [] { return QString("1200 bytes logged, 0 dropped"); });
  EXPECT_TRUE(radio(running, "none")->isChecked());
  EXPECT_FALSE(running.findChild<QCheckBox*>("overwrite")->isEnabled());
  ASSERT_NE(running.findChild<QLabel*>("status"), nullptr);
  EXPECT_EQ(running.findChild<QLabel*>("status")->text(), "1200 bytes logged, 0 dropped");
}

// The counts follow the log while the dialog is open, and the dialog keeps
// its size as they grow.
TEST(CaptureLogDialog, CountsUpdateLiveInAFixedSize) {
  // Captured by reference, so the callback reports the current value each time it is asked.
  long long bytes = 0;
  CaptureLogDialog dialog({CaptureTarget::File, false}, 3,
                          [&] { return QString("%1 bytes logged, 0 dropped").arg(bytes); });
  dialog.show();
  QApplication::processEvents();
  const QSize size = dialog.size();
  auto* status = dialog.findChild<QLabel*>("status");
  EXPECT_EQ(status->text(), "0 bytes logged, 0 dropped");
  bytes = 123456789012;
  // Waits up to 3 s, so the dialog must refresh the label by itself while shown.
  EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == "123456789012 bytes logged, 0 dropped"; }, 3000));
  QApplication::processEvents();
  EXPECT_EQ(dialog.size(), size);
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the user cannot resize it either";
}

// While the monitor reads COM1, forwarding there is not offered at all:
// greyed, with the reason beside it, rather than chosen and then refused.
TEST(CaptureLogDialog, Com1IsGreyedWhileTheMonitorReadsIt) {
  // Monitor port 1 is COM1, so the COM1 choice is disabled.
  CaptureLogDialog dialog({CaptureTarget::None, false}, 1, {});
  EXPECT_FALSE(radio(dialog, "com1")->isEnabled());
  EXPECT_EQ(radio(dialog, "com1")->toolTip(), "The monitor reads COM1 itself; it cannot forward the data there.");
  EXPECT_TRUE(radio(dialog, "file")->isEnabled());
  EXPECT_TRUE(radio(dialog, "none")->isChecked());

  // A stored COM1 that has become the monitor's own port is not shown as chosen.
  CaptureLogDialog stored({CaptureTarget::Com1, false}, 1, {});
  EXPECT_FALSE(radio(stored, "com1")->isChecked());
  EXPECT_EQ(stored.settings().target, CaptureTarget::None);

  // With the monitor on COM3, a stored COM1 is offered and shown as chosen.
  CaptureLogDialog elsewhere({CaptureTarget::Com1, false}, 3, {});
  EXPECT_TRUE(radio(elsewhere, "com1")->isEnabled());
  EXPECT_TRUE(radio(elsewhere, "com1")->isChecked());
}

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SentenceCount {
  int good = 0;
  int bad = 0;
};

// The whole lines of a log, checked as sentences. A bad one is where the
// bytes were cut: where a port was opened (the first line may have begun
// before) or closed, and wherever a byte was lost or doubled.
SentenceCount check_sentences(const std::string& log) {
  SentenceCount count;
  size_t start = 0;
  // Walks the CRLF-ended lines; anything after the last CRLF is left uncounted.
  for (size_t end = log.find("\r\n"); end != std::string::npos; start = end + 2, end = log.find("\r\n", start)) {
    const std::string line = log.substr(start, end - start);
    const size_t star = line.rfind('*');
    unsigned sum = 0;
    // A whole sentence needs a leading '$', exactly two characters after the last '*', and no
    // second '$'. Two pieces joined where a byte was lost would show a second '$'.
    bool good = line.size() > 4 && line[0] == '$' && star != std::string::npos && star + 3 == line.size() &&
                line.find('$', 1) == std::string::npos;
    if (good) {
      for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
      // The two hex digits after '*' must equal the XOR of the characters between '$' and '*'.
      good = std::stoul(line.substr(star + 1), nullptr, 16) == sum;
    }
    ++(good ? count.good : count.bad);
  }
  return count;
}

// A short startup retry and no start timer, so each test drives the window itself.
MonitorWindow::Options quiet_options() {
  MonitorWindow::Options options;
  options.startupRetryMs = 5;
  options.startTimer = false;
  return options;
}

// 0xDEAD for a missing value, so an absent entry never equals the 0, 1 or 2 that the tests expect.
uint32_t stored(const char* name) {
  return plat::RegKey::Open(kMonitorOptionsKey)->QueryDword(name).value_or(0xDEAD);
}

// The receiver on COM<port>, the window's working directory in the machine
// root (Log.nmea goes there).
class CaptureWindow : public ::testing::Test {
 protected:
  // Simulated receiver with 100 ms epochs, mapped to COM<port>. For a port other than 1 its number
  // is stored as the monitor's port. The working directory then moves into the test root so
  // Log.nmea lands there.
  void start_receiver(int port) {
    sim::ReceiverOptions options;
    options.epochMs = 100;
    receiver_ = std::make_unique<sim::Receiver>(options);
    ASSERT_EQ(receiver_->Start(), 0);
    ASSERT_TRUE(plat::MapComPort(port, receiver_->DevicePath()));
    if (port != 1) {
      ASSERT_TRUE(plat::RegKey::Create(kOptionsKey)->SetDword(kComPortValue, static_cast<uint32_t>(port)));
    }
    ASSERT_TRUE(getcwd(previousDir_, sizeof previousDir_));
    ASSERT_EQ(chdir(root_.path().c_str()), 0);
  }
  // Restores the directory only if start_receiver saved it.
  void TearDown() override {
    if (previousDir_[0] != '\0') {
      EXPECT_EQ(chdir(previousDir_), 0);
    }
    if (receiver_) receiver_->Stop();
  }
  // Waits up to 10 s for the window's link to open.
  static void start_window(MonitorWindow& w) {
    w.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  }
  std::filesystem::path log_path() const { return root_.path() / kCaptureFile; }

  TempRoot root_;
  FakePrompt prompt_;
  std::unique_ptr<sim::Receiver> receiver_;
  // Zeroed, so TearDown can tell whether getcwd ran.
  char previousDir_[4096] = {};
};

TEST_F(CaptureWindow, ToolsMenuOpensTheDialogAndItsChoiceTakesEffect) {
  start_receiver(1);
  MonitorWindow w(prompt_, quiet_options());
  start_window(w);
  QStringList entries;
  for (QAction* action : w.findChild<QToolButton*>("tools")->menu()->actions()) entries << action->text();
  ASSERT_TRUE(entries.contains("Data Log...")) << entries.join(", ").toStdString();
  EXPECT_EQ(w.capture_log(), nullptr);

  // Triggering the action blocks in the modal dialog, so the choice is made from a zero-delay
  // timer that fires inside the dialog's event loop.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<CaptureLogDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    radio(*dialog, "file")->setChecked(true);
    dialog->accept();
  });
  for (QAction* action : w.findChild<QToolButton*>("tools")->menu()->actions())
    if (action->text() == "Data Log...") action->trigger();
  EXPECT_EQ(w.capture_settings(), (CaptureSettings{CaptureTarget::File, false}));
  ASSERT_NE(w.capture_log(), nullptr);
  // The stored path value 2 stands for File; elsewhere 1 is COM1 and 0 is None.
  EXPECT_EQ(stored("DataLogPath"), 2u);
  EXPECT_EQ(stored("DataLogOverwrite"), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.capture_log()->written() > 1000; }, 15000));
  EXPECT_TRUE(prompt_.shown.isEmpty());
}

// The file log closes cleanly on Port Reset and goes on appended to; at
// exit it is closed whole; at the next start it appends unless Overwrite.
TEST_F(CaptureWindow, FileLogAcrossPortResetExitAndRestart) {
  start_receiver(3);
  {
    // Existing content, so appending can be told apart from overwriting.
    std::ofstream(log_path(), std::ios::binary) << "earlier session\r\n";
    MonitorWindow w(prompt_, quiet_options());
    start_window(w);
    ASSERT_TRUE(w.apply_capture({CaptureTarget::File, false}));
    CaptureLog* first = w.capture_log();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.capture_log()->written() > 2000; }, 15000));
    // Applying the same choice again must keep the same log object.
    EXPECT_TRUE(w.apply_capture({CaptureTarget::File, false}));
    EXPECT_EQ(w.capture_log(), first) << "an unchanged choice leaves the log running";

    w.run_action(MonitorAction::PortReset);
    ASSERT_TRUE(w.link().is_open());
    ASSERT_NE(w.capture_log(), nullptr);
    // The file as it stood just after Port Reset must stay a prefix of the later file.
    const std::string atReset = file_text(log_path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.capture_log()->written() > 2000; }, 15000));
    EXPECT_EQ(w.capture_log()->dropped(), 0u);
    const std::string later = file_text(log_path());
    EXPECT_EQ(later.substr(0, atReset.size()), atReset) << "Port Reset appends";
    EXPECT_GT(later.size(), atReset.size());
  }
  // The window is gone here, so the log has been closed and the file is complete.
  const std::string atExit = file_text(log_path());
  EXPECT_EQ(atExit.rfind("earlier session\r\n", 0), 0u);
  const SentenceCount sentences = check_sentences(atExit);
  EXPECT_GT(sentences.good, 20);
  // "earlier session", the first line of each port opening and the last
  // of the port closed by Port Reset.
  EXPECT_LE(sentences.bad, 4);

  {
    // A new window reads the stored choice before start.
    MonitorWindow w(prompt_, quiet_options());
    EXPECT_EQ(w.capture_settings(), (CaptureSettings{CaptureTarget::File, false}));
    start_window(w);
    ASSERT_NE(w.capture_log(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.capture_log()->written() > 500; }, 15000));
    EXPECT_EQ(file_text(log_path()).substr(0, atExit.size()), atExit) << "restarted: appended";
    // Choosing Overwrite truncates the file at once, dropping the earlier session.
    EXPECT_TRUE(w.apply_capture({CaptureTarget::File, true}));
    EXPECT_EQ(file_text(log_path()).find("earlier session"), std::string::npos) << "Overwrite chosen";
  }
  // Appended between runs; the next start, with Overwrite stored, must drop it.
  std::ofstream(log_path(), std::ios::binary | std::ios::app) << "last session\r\n";
  {
    MonitorWindow w(prompt_, quiet_options());
    start_window(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.capture_log()->written() > 500; }, 15000));
    EXPECT_EQ(file_text(log_path()).find("last session"), std::string::npos) << "restarted with Overwrite";
    // None closes the log and stores 0.
    EXPECT_TRUE(w.apply_capture({CaptureTarget::None, true}));
    EXPECT_EQ(w.capture_log(), nullptr);
  }
  EXPECT_EQ(stored("DataLogPath"), 0u);
  EXPECT_TRUE(prompt_.shown.isEmpty());
}

TEST_F(CaptureWindow, ForwardsToCom1) {
  // Receiver on COM2 and a pseudo-terminal on COM1, so the monitor can forward there.
  start_receiver(2);
  monitor_test::PtyPair com1;
  ASSERT_TRUE(com1.ok());
  ASSERT_TRUE(plat::MapComPort(1, com1.slave_path()));
  MonitorWindow w(prompt_, quiet_options());
  start_window(w);
  ASSERT_EQ(w.link().port(), 2);
  ASSERT_TRUE(w.apply_capture({CaptureTarget::Com1, false}));
  // Takes up to 3000 bytes or whatever comes within 10 s.
  const std::vector<uint8_t> got = com1.receive(3000, 10000ms);
  const std::string text(got.begin(), got.end());
  EXPECT_GT(check_sentences(text).good, 5) << text;
  // Forwarding starts mid-stream, so only the first line may be cut.
  EXPECT_LE(check_sentences(text).bad, 1) << text;
  EXPECT_EQ(stored("DataLogPath"), 1u);

  // Port Reset must reopen COM1 as well as the receiver's port.
  w.run_action(MonitorAction::PortReset);
  ASSERT_NE(w.capture_log(), nullptr) << "COM1 opened again after Port Reset";
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.capture_log()->written() > 1000; }, 15000));
  EXPECT_EQ(w.capture_log()->dropped(), 0u);
  EXPECT_TRUE(prompt_.shown.isEmpty());
}

TEST_F(CaptureWindow, Com1ThatCannotOpenFallsBackToNone) {
  // COM1 is not mapped, so opening it fails.
  start_receiver(2);  // COM1 is not in the map
  MonitorWindow w(prompt_, quiet_options());
  start_window(w);
  EXPECT_FALSE(w.apply_capture({CaptureTarget::Com1, false}));
  // The prompt is recorded as kind, title and text joined by '|'.
  EXPECT_EQ(prompt_.shown, QStringList{"stop|Data Log|COM1 cannot be opened.\nData Log is set to None."});
  EXPECT_EQ(w.capture_log(), nullptr);
  EXPECT_EQ(w.capture_settings().target, CaptureTarget::None);
  EXPECT_EQ(stored("DataLogPath"), 0u);
}

// The user stored COM1, and now the monitor reads COM1: it refuses at start,
// without forgetting the stored choice.
TEST_F(CaptureWindow, Com1IsTheMonitorsOwnPortAtStart) {
  // The monitor reads COM1 and the stored choice is COM1, so the log is refused at start. The
  // stored value stays 1.
  start_receiver(1);
  ASSERT_TRUE(save_capture_settings({CaptureTarget::Com1, false}));
  MonitorWindow w(prompt_, quiet_options());
  start_window(w);
  EXPECT_EQ(w.capture_log(), nullptr);
  EXPECT_EQ(w.capture_settings().target, CaptureTarget::None);
  ASSERT_EQ(prompt_.shown.size(), 1);
  EXPECT_TRUE(prompt_.shown[0].startsWith("stop|Data Log|The monitor reads COM1 itself"));
  EXPECT_EQ(stored("DataLogPath"), 1u);
}

// Against the running window: the dialog opened from the monitor shows the
// bytes the log takes while it stays open.
TEST_F(CaptureWindow, DialogCountsFollowTheRunningLog) {
  start_receiver(1);
  MonitorWindow w(prompt_, quiet_options());
  start_window(w);
  ASSERT_TRUE(w.apply_capture({CaptureTarget::File, false}));
  QStringList seen;
  // open_capture_log_dialog blocks in the modal loop. This timer records the label, waits up to 5
  // s for it to change, records it again and closes the dialog.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CaptureLogDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* status = dialog->findChild<QLabel*>("status");
    seen << status->text();
    (void)QTest::qWaitFor([&] { return status->text() != seen.front(); }, 5000);
    seen << status->text();
    dialog->reject();
  });
  w.open_capture_log_dialog();
  // Two entries show the timer ran inside the dialog.
  ASSERT_EQ(seen.size(), 2);
  EXPECT_TRUE(seen[0].endsWith("bytes logged, 0 dropped")) << seen[0].toStdString();
  EXPECT_NE(seen[0], seen[1]);
  // The first word of each label is the byte count, which must have grown.
  EXPECT_LT(seen[0].section(' ', 0, 0).toLongLong(), seen[1].section(' ', 0, 0).toLongLong());
}

}  // namespace
