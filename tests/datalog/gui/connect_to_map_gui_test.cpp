// The Connect to Map dialog through its real widgets, offscreen: the feed
// runs on its job while the window stays live, and closing ends it all.
#include <datalog/connect_to_map_dialog.h>
#include <page/message_boxes.h>

#include <datalog/map_feed_texts.h>
#include <datalog/last_file.h>
#include <datalog/processing_settings.h>
#include <datalog/virtual_ports.h>

#include <plat/device_map.h>
#include <plat/registry.h>

#include "../../platform/temp_root.h"
#include "../datalog_text.h"
#include "../../support/recording_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

using datalog::ConnectToMapDialog;
using M = datalog::CSendNMEAToMap;

namespace {

// Looks up a dialog control by its id and casts it to the expected widget type. A missing id or a
// wrong type ends the whole run through qFatal rather than returning null, so callers can chain
// calls on the result.
template <typename W>
W* Find(ConnectToMapDialog& dialog, int id) {
  W* widget = qobject_cast<W*>(dialog.ControlWidget(id));
  if (!widget) qFatal("no widget with id %d", id);
  return widget;
}

}  // namespace

class ConnectToMapGui : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test slot. It builds a fresh temporary root and a pseudo-terminal whose
  // master end the test reads as the far end of port 5. It stores the feed and map port numbers
  // under the virtual ports key, writes a ten-record datalog and makes it the last file, and sends
  // message boxes into boxes_ so no box blocks the run.
  void init() {
    root_ = std::make_unique<TempRoot>();
    char name[256];
    // Only the slave's name is kept, and MapComPort ties it to port 5. The test reads what is
    // written there from master_.
    QCOMPARE(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    ::close(slave_);
    auto key = plat::RegKey::Create(datalog::kVirtualPortsKey);
    key->SetDword(datalog::kFeedPortValue, 5);
    key->SetDword(datalog::kMapPortValue, 6);
    plat::MapComPort(5, name);
    std::vector<datalog::DatalogRecord> records;
    for (int i = 0; i < 10; ++i) records.push_back(datalog_test::SampleRecord(i));
    const std::string trip = (root_->path() / "trip.txt").string();
    datalog_test::WriteFile(trip, datalog_test::FileText(records));
    // Resets the shared datalog state so settings from one slot do not carry into the next.
    datalog::TheDatalogShared() = datalog::DatalogShared{};
    datalog::SetLastDatalogFileName(trip);
    page::ReplaceMessageBoxes(&boxes_);
    boxes_.shown.clear();
  }
  // Undoes init in reverse: the real message boxes come back before the master end is closed and
  // the temporary root is deleted.
  void cleanup() {
    page::ReplaceMessageBoxes(nullptr);
    ::close(master_);
    root_.reset();
  }

  void playsToTheEndWhileTheWindowStaysLive() {
    const auto started = root_->path() / "started";
    const auto app = root_->path() / "map app.sh";
    // The script written here as the map application records its process id and then becomes a 300
    // s sleep through exec. That keeps the process alive until the dialog ends it.
    std::ofstream(app) << "#!/bin/sh\necho $$ > '" << started.string() << "'\nexec sleep 300\n";
    ::chmod(app.c_str(), 0755);
    ConnectToMapDialog dialog([&] { return app.string(); });
    QVERIFY(dialog.Ready());
    dialog.show();
    // The map port label shows COM6, from the 6 stored under kMapPortValue in init.
    QCOMPARE(Find<QLabel>(dialog, M::kIdGpsPort)->text(), QStringLiteral("COM6:"));
    QCOMPARE(Find<QComboBox>(dialog, M::kIdSpeed)->count(), 6);
    // With Auto Replay off the feed ends after the tenth record, and at speed index 5 each record
    // waits only about 31 ms.
    Find<QCheckBox>(dialog, M::kIdAutoReplay)->setChecked(false);
    Find<QComboBox>(dialog, M::kIdSpeed)->setCurrentIndex(5);  // 32x
    auto* play = Find<QPushButton>(dialog, M::kIdPlay);
    QTest::mouseClick(play, Qt::LeftButton);
    // While playing, Play is off, Pause is on and the speed is locked.
    QVERIFY(!play->isEnabled());
    QVERIFY(Find<QPushButton>(dialog, M::kIdPause)->isEnabled());
    QVERIFY(!Find<QComboBox>(dialog, M::kIdSpeed)->isEnabled());
    QVERIFY(dialog.Logic().MapApplication().Started());
    const int pid = dialog.Logic().MapApplication().Pid();
    // The bar follows the job's messages; the end enables Play again.
    QTRY_COMPARE_WITH_TIMEOUT(Find<QProgressBar>(dialog, M::kIdProgress)->value(), 100, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(play->isEnabled(), 10000);
    QVERIFY(!Find<QPushButton>(dialog, M::kIdStop)->isEnabled());
    // Ten records' lines reached the far end of port 5.
    std::string got;
    // Drains the master end until 200 ms pass with no data, collecting everything the feed wrote
    // to port 5.
    for (pollfd p{master_, POLLIN, 0}; ::poll(&p, 1, 200) > 0;) {
      char buf[4096];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, size_t(n));
    }
    size_t gsa = 0;
    // Each record's sentences hold one $GPGSA line, so ten of them mean all ten records arrived.
    for (size_t at = 0; (at = got.find("$GPGSA,", at)) != std::string::npos; ++at) ++gsa;
    QCOMPARE(gsa, size_t(10));
    // Signal 0 only tests that the process exists. The map application outlives the end of the
    // feed and is gone once OK closes the dialog.
    QVERIFY(::kill(pid, 0) == 0);
    QTest::mouseClick(Find<QPushButton>(dialog, M::kIdOk), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(::kill(pid, 0) != 0);
    QVERIFY(boxes_.shown.empty());
  }

  // Closing the window while playing must end the feed job and leave the play state stopped.
  void closingTheFrameWhilePlayingStopsTheFeed() {
    ConnectToMapDialog dialog([] { return std::string(); });
    QVERIFY(dialog.Ready());
    dialog.show();
    QTest::mouseClick(Find<QPushButton>(dialog, M::kIdPlay), Qt::LeftButton);
    QCOMPARE(dialog.Logic().PlayState(), int(datalog::kPlayPlaying));
    QTest::qWait(300);
    dialog.close();  // the frame's close
    QVERIFY(!dialog.Logic().Feed().HasJob());
    QCOMPARE(dialog.Logic().PlayState(), int(datalog::kPlayStopped));
  }

  // With the feed port value deleted the pair is incomplete. The dialog is not ready and shows
  // exactly one message, which names the virtual-pair command.
  void withoutThePairTheDialogSaysSoAndDoesNotOpen() {
    plat::RegKey::Open(datalog::kVirtualPortsKey)->DeleteValue(datalog::kFeedPortValue);
    ConnectToMapDialog dialog([] { return std::string(); });
    QVERIFY(!dialog.Ready());
    QCOMPARE(boxes_.shown.size(), size_t(1));
    QVERIFY(boxes_.shown[0].find("tavrinctl virtual-pair") != std::string::npos);
  }

 private:
  std::unique_ptr<TempRoot> root_;
  int master_ = -1, slave_ = -1;
  RecordingMessages boxes_;
};

// QApplication must exist before any widget. qExec then runs each private slot with init before it
// and cleanup after it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ConnectToMapGui test;
  return QTest::qExec(&test, argc, argv);
}

#include "connect_to_map_gui_test.moc"
