// The window's thread never waits for the receiver: the longest gap between
// the ticks of a 5 ms timer while the receiver is slow to answer, measured
// in the three places where the window used to wait (the login after the
// Connecting wait, the password check, a download when the window closes).
#include "gui_fixture.h"

#include <datalog/download.h>
#include <datalog/download_page.h>

#include <QCheckBox>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr uint8_t kAck = 0x06;
constexpr qint64 kStallLimitMs = 50;

// The longest time the window's thread went without turning, from start.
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
  }
  qint64 LongestMs() const { return std::max(longest_, clock_.elapsed() - last_); }

 private:
  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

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
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    // The receiver answers the login up to its first Ack, then nothing.
    std::thread silencer([&] {
      gps.receiver.WaitFor([&] { return gps.FramesWithId(kAck) > 0; }, std::chrono::seconds(30));
      gps.receiver.SetSilent(true);
    });
    StallMeter meter;
    QTest::mouseClick(ui.Control<QPushButton>("connectButton"), Qt::LeftButton);
    const bool settled = SettleLink(ui.manager);
    const qint64 stall = meter.LongestMs();
    silencer.join();
    qInfo("connect, silent after the first Ack: longest stall %lld ms", static_cast<long long>(stall));
    QVERIFY(settled);
    QVERIFY(ui.ShowsNotConnected());
    QCOMPARE(messages.shown, QStringList{"Failed to set up connection "});
    QVERIFY2(stall < kStallLimitMs, qPrintable(QString("the window stood still %1 ms").arg(stall)));
  }

  void checkingAWrongPasswordAgainstASilentReceiver() {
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
    const qint64 stall = meter->LongestMs();
    qInfo("wrong password, silent receiver: longest stall %lld ms", static_cast<long long>(stall));
    QVERIFY(settled);
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(messages.shown.contains("Incorrect password !"));
    QVERIFY2(stall < kStallLimitMs, qPrintable(QString("the window stood still %1 ms").arg(stall)));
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
      using D = datalog::CDownload;
      qobject_cast<QComboBox*>(download->ControlWidget(D::kIdMode))->setCurrentIndex(D::kDownloadOnly);
      qobject_cast<QLineEdit*>(download->ControlWidget(D::kIdFileName))->setText(QString::fromStdString(file));
      qobject_cast<QCheckBox*>(download->ControlWidget(D::kIdProcessAfter))->setChecked(false);
      QTest::mouseClick(qobject_cast<QPushButton*>(download->ControlWidget(D::kIdStart)), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(download->Logic().Progress() > 0, 30000);

      StallMeter meter;
      QElapsedTimer closing;
      closing.start();
      sheet.reset();  // the window closes while the job still reads
      const qint64 closed = closing.elapsed();
      QTest::qWait(20);  // the window's thread turns again
      const qint64 stall = meter.LongestMs();
      qInfo("closing during a download: window gone in %lld ms, longest stall %lld ms",
            static_cast<long long>(closed), static_cast<long long>(stall));
      QVERIFY2(stall < kStallLimitMs, qPrintable(QString("the window stood still %1 ms").arg(stall)));
      QVERIFY(manager.DownloadActive());  // the job goes on without the window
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
