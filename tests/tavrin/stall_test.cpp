// The window's thread never waits for the receiver: the longest gap between
// the ticks of a 5 ms timer while the receiver is slow to answer, measured
// in the three places where the window used to wait (the login after the
// Connecting wait, the password check, a download when the window closes).
#include "gui_fixture.h"

#include <datalog/download.h>
#include <datalog/download_page.h>
#include <link/cmd_msg.h>

#include <QCheckBox>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A window that waited for the receiver would stand still at least for the
// shortest of its waits: the 200 ms pause between two Acks (a read's time-out
// is 2000 ms, a logout's pause 600 ms). On a quiet machine the stalls stay
// far below 50 ms; a loaded one adds its own gaps, measured beside them.
constexpr qint64 kShortestReceiverWaitMs = 200;

// The longest time the window's thread went without turning, from start.
// Beside it a plain thread that only sleeps 5 ms at a time measures what the
// machine itself costs meanwhile (a loaded machine deschedules any thread
// for tens of milliseconds); the window is held to the limit beyond that.
class StallMeter {
 public:
  StallMeter() {
    ticker_.setInterval(5);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    ticker_.start();
    reference_ = std::thread([this] {
      auto last = std::chrono::steady_clock::now();
      while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto now = std::chrono::steady_clock::now();
        const qint64 gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (gap > machine_) machine_ = gap;
        last = now;
      }
    });
  }
  ~StallMeter() { Stop(); }
  void Stop() {
    stop_ = true;
    if (reference_.joinable()) reference_.join();
  }
  qint64 LongestMs() const { return std::max(longest_, clock_.elapsed() - last_); }
  // The longest gap of the thread that only sleeps.
  qint64 MachineMs() const { return machine_; }

 private:
  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<qint64> machine_{0};
  std::thread reference_;
};

// The window's stall beyond what the machine took from every thread.
void CheckStall(const char* what, StallMeter& meter) {
  meter.Stop();
  const qint64 stall = meter.LongestMs();
  const qint64 machine = meter.MachineMs();
  qInfo("%s: longest stall of the window %lld ms (a sleeping thread's longest gap %lld ms)", what,
        static_cast<long long>(stall), static_cast<long long>(machine));
  QVERIFY2(stall - machine < kShortestReceiverWaitMs,
           qPrintable(QString("the window stood still %1 ms").arg(stall)));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class StallTest : public QObject {
  Q_OBJECT

 private slots:
  void connectingToAReceiverThatGoesSilentAfterItsFirstAck() {
    TempRoot root;  // COM3 of this test alone
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    // The receiver answers the login up to its first Ack, then nothing. The
    // login's first three replies come late, so that the fault is in place
    // once the Ack is in and before anything after it is answered.
    gps.receiver.DelayReplies(std::chrono::milliseconds(300), 3);
    std::thread silencer([&] {
      gps.receiver.WaitFor([&] { return gps.FramesWithId(kCmdAck) > 0; }, std::chrono::seconds(30));
      gps.receiver.InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
    });
    StallMeter meter;
    QTest::mouseClick(ui.Control<QPushButton>("connectButton"), Qt::LeftButton);
    const bool settled = SettleLink(ui.manager);
    meter.Stop();
    silencer.join();
    QVERIFY(settled);
    QVERIFY(ui.ShowsNotConnected());
    QCOMPARE(QTexts(messages.shown), QStringList{"Failed to set up connection "});
    CheckStall("connect, silent after the first Ack", meter);
  }

  void checkingAWrongPasswordAgainstASilentReceiver() {
    TempRoot root;
    ScriptedMessages messages;
    sim::ReceiverOptions options = QuickReceiver();
    options.passwordEnabled = true;
    options.password = "1234";
    SimOnCom gps(3, options);
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    std::unique_ptr<StallMeter> meter;
    WhenModalOpens wrong("passwordDialog", [&](QDialog* dialog) {
      gps.receiver.SetSilent(true);
      QTest::keyClicks(dialog->findChild<QLineEdit*>("passwordEdit"), "9999");
      meter = std::make_unique<StallMeter>();
      ClickChild(dialog, "okButton");
    });
    QTest::mouseClick(ui.Control<QPushButton>("connectButton"), Qt::LeftButton);
    const bool settled = SettleLink(ui.manager);
    QVERIFY(wrong.opened());
    QVERIFY(meter);
    meter->Stop();
    QVERIFY(settled);
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(QTexts(messages.shown).contains("Incorrect password !"));
    CheckStall("wrong password, silent receiver", *meter);
  }

  void closingTheWindowDuringADownload() {
    TempRoot root;
    ScriptedMessages messages;
    sim::ReceiverOptions options = QuickReceiver();
    options.logRecords = 3000;
    options.pace = true;  // about 30 s for the whole log: the close comes well before
    SimOnCom gps(3, options);
    QVERIFY(gps.started);
    CMainDlg::ShowDatalogPages();
    const std::string file = (root.path() / "trip.txt").string();
    connection::CConnectionManager manager;
    {
      auto sheet = std::make_unique<CMainDlg>(manager);
      sheet->OnInitDialog();
      sheet->show();
      auto* connectionPage = sheet->ConnectionPage();
      connectionPage->findChild<QComboBox*>("portList")->setCurrentIndex(2);
      QTest::mouseClick(connectionPage->findChild<QPushButton*>("connectButton"), Qt::LeftButton);
      QVERIFY(SettleLink(manager));
      QVERIFY(manager.IsConnected());
      connectionPage->StopPollTimer();

      datalog::CDownloadData* download = sheet->DownloadPage();
      QVERIFY(download);
      sheet->Tabs()->setCurrentIndex(sheet->Tabs()->indexOf(sheet->Pages()[6]));
      using D = datalog::CDownload;
      qobject_cast<QComboBox*>(download->ControlWidget(D::kIdMode))->setCurrentIndex(D::kDownloadOnly);
      qobject_cast<QLineEdit*>(download->ControlWidget(D::kIdFileName))->setText(QString::fromStdString(file));
      qobject_cast<QCheckBox*>(download->ControlWidget(D::kIdProcessAfter))->setChecked(false);
      QTest::mouseClick(qobject_cast<QPushButton*>(download->ControlWidget(D::kIdStart)), Qt::LeftButton);
      QTRY_VERIFY2_WITH_TIMEOUT(download->Logic().Progress() > 0, qPrintable(QTexts(messages.shown).join(" | ")), 30000);

      StallMeter meter;
      QElapsedTimer closing;
      closing.start();
      sheet.reset();  // the window closes while the job still reads
      const qint64 closed = closing.elapsed();
      QTest::qWait(20);  // the window's thread turns again
      qInfo("closing during a download: the window was gone after %lld ms", static_cast<long long>(closed));
      CheckStall("closing during a download", meter);
    }
    // The job finishes the file on the link's owner.
    manager.Owner().Stop();
    QVERIFY(!manager.DownloadActive());
    const std::string text = ReadAll(file);
    QVERIFY2(text.find("Download is interrupted") != std::string::npos, text.substr(text.size() > 200 ? text.size() - 200 : 0).c_str());
    QVERIFY(text.find("Download All Data") == std::string::npos);
  }
};

QTEST_MAIN(StallTest)
#include "stall_test.moc"
