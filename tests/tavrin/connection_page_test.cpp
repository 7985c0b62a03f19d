// The Connection page driven through its real widgets against simulated
// receivers: connect, scan, password, cancel, battery loss, rename, reset.
#include "gui_fixture.h"

#include <port_list.h>

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QScrollBar>

namespace {

// Command IDs as the receiver sees them (written out here, not taken from
// the product's headers).
constexpr uint8_t kAck = 0x02;
constexpr uint8_t kSetDeviceName = 0x09;
constexpr uint8_t kFactoryReset = 0x37;
constexpr uint8_t kVerifyPassword = 0x40;
constexpr uint8_t kLogout = 0x44;
constexpr uint8_t kGetBattery = 0x47;

const QString kConnected = QStringLiteral("Set up connection with device");
const QString kNotConnected = QStringLiteral("Failed to set up connection ");

std::string NameInBlock(const sim::ParamBlock& block) {
  std::string name(reinterpret_cast<const char*>(block.data()), 15);
  return name.substr(0, name.find('\0'));
}

sim::ReceiverOptions Protected(const std::string& password) {
  sim::ReceiverOptions options = QuickReceiver();
  options.passwordEnabled = true;
  options.password = password;
  return options;
}

}  // namespace

class ConnectionPageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    root_ = std::make_unique<TempRoot>();
    QVERIFY(StoreComPort(1));
  }
  void cleanup() { root_.reset(); }

  void connectOnChosenPortShowsTheReceiver_data() {
    QTest::addColumn<bool>("sirf");
    QTest::addColumn<bool>("batteryLow");
    QTest::newRow("NMEA, battery good") << false << false;
    QTest::newRow("SiRF, battery low") << true << true;
  }
  void connectOnChosenPortShowsTheReceiver() {
    QFETCH(bool, sirf);
    QFETCH(bool, batteryLow);
    ScriptedMessages messages;
    sim::ReceiverOptions options = QuickReceiver();
    options.name = "Trail Mate";
    options.firmware = "2.04.7";
    options.batteryLow = batteryLow;
    options.protocol = sirf ? sim::kProtocolSirf : sim::kProtocolNmea;
    SimOnCom gps(3, options);
    QVERIFY(gps.started);
    SheetUnderTest ui;

    ui.SelectPort(3);
    ui.Click("connectButton");

    QCOMPARE(QTexts(messages.shown), QStringList{kConnected});
    QVERIFY(ui.ShowsConnected());
    QCOMPARE(ui.Control<QLineEdit>("deviceNameEdit")->text(), QString("Trail Mate"));
    QCOMPARE(ui.Text("firmwareText"), QString("2.04.7"));
    QCOMPARE(ui.Text("protocolText"), sirf ? QString("SiRF Mode") : QString("NMEA Mode"));
    QCOMPARE(ui.Text("batteryText"), batteryLow ? QString("Low") : QString("High"));
    QCOMPARE(StoredComPort(), std::optional<uint32_t>(3));
    QCOMPARE(ui.manager.ComPort(), 3u);
    QVERIFY(ui.page->PollTimerActive());

    ui.Click("disconnectButton");
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());
    QCOMPARE(gps.FramesWithId(kLogout), size_t(1));
    QVERIFY(!ui.manager.Link().IsOpen());
  }

  void connectOnPortWithoutDeviceFails() {
    ScriptedMessages messages;
    SheetUnderTest ui;
    ui.SelectPort(7);
    ui.Click("connectButton");
    QCOMPARE(QTexts(messages.shown), (QStringList{"\"Failed to open COM7\"", kNotConnected}));
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());
    QCOMPARE(StoredComPort(), std::optional<uint32_t>(1));
  }

  void autoScanFindsTheReceiverAmongSilentPorts() {
    ScriptedMessages messages;
    QVERIFY(plat::MapComPort(2, (root_->path() / "no-such-tty").string()));
    sim::ReceiverOptions silentOptions = QuickReceiver();
    SimOnCom silent(3, silentOptions);
    silent.receiver.SetSilent(true);
    SimOnCom gps(5, QuickReceiver());
    QVERIFY(silent.started && gps.started);
    SheetUnderTest ui;

    ui.Click("autoScanButton");

    QCOMPARE(QTexts(messages.shown), QStringList{kConnected});
    QVERIFY(ui.ShowsConnected());
    QCOMPARE(ui.Control<QComboBox>("portList")->currentText(), QString("COM5"));
    QCOMPARE(StoredComPort(), std::optional<uint32_t>(5));
    QVERIFY(ui.page->PollTimerActive());
    // The silent port was only listened to, never logged into.
    QVERIFY(silent.receiver.ReceivedFrames().empty());
  }

  void protectedReceiverAcceptsTheRightPassword() {
    ScriptedMessages messages;
    SimOnCom gps(3, Protected("1234"));
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);

    QString typed;
    size_t acksWhileOpen = 0;
    WhenModalOpens answer("passwordDialog", [&](QDialog* dialog) {
      const size_t before = gps.receiver.ReceivedFrames().size();
      QTest::qWait(2300);  // one keep-alive period passes with the dialog open
      acksWhileOpen = gps.FramesWithId(kAck, before);
      auto* edit = dialog->findChild<QLineEdit*>("passwordEdit");
      QTest::keyClicks(edit, "12a3-45");
      typed = edit->text();
      ClickChild(dialog, "okButton");
    });
    ui.Click("connectButton");

    QVERIFY(answer.opened());
    QCOMPARE(typed, QString("1234"));
    QVERIFY(acksWhileOpen >= 1);
    QCOMPARE(QTexts(messages.shown), QStringList{kConnected});
    QVERIFY(ui.ShowsConnected());
    QCOMPARE(gps.FramesWithId(kVerifyPassword), size_t(1));
  }

  void protectedReceiverRefusesWrongOrNoPassword() {
    ScriptedMessages messages;
    SimOnCom gps(3, Protected("1234"));
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);

    WhenModalOpens wrong("passwordDialog", [](QDialog* dialog) {
      QTest::keyClicks(dialog->findChild<QLineEdit*>("passwordEdit"), "9999");
      ClickChild(dialog, "okButton");
    });
    ui.Click("connectButton");
    QVERIFY(wrong.opened());
    QCOMPARE(QTexts(messages.shown), (QStringList{"Incorrect password !", kNotConnected}));
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());
    QCOMPARE(gps.FramesWithId(kLogout), size_t(1));

    messages.Clear();
    WhenModalOpens cancelled("passwordDialog",
                             [](QDialog* dialog) { ClickChild(dialog, "cancelButton"); });
    ui.Click("connectButton");
    QVERIFY(cancelled.opened());
    QCOMPARE(QTexts(messages.shown), QStringList{kNotConnected});
    QVERIFY(ui.ShowsNotConnected());
    QCOMPARE(gps.FramesWithId(kVerifyPassword), size_t(1));  // only the wrong one
  }

  void cancelInTheConnectingDialogEndsAtOnce() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    gps.receiver.SetSilent(true);
    SheetUnderTest ui;
    ui.SelectPort(3);

    QElapsedTimer sinceCancel;
    WhenModalOpens cancel("connectingDialog", [&](QDialog* dialog) {
      QTest::qWait(300);
      sinceCancel.start();
      ClickChild(dialog, "cancelButton");
    });
    ui.Click("connectButton");
    const qint64 endedAfter = sinceCancel.elapsed();

    QVERIFY(cancel.opened());
    QVERIFY2(endedAfter < 1000, qPrintable(QString("Cancel took %1 ms").arg(endedAfter)));
    QCOMPARE(QTexts(messages.shown), QStringList{kNotConnected});
    QVERIFY(ui.ShowsNotConnected());

    // The link is usable for the next attempt.
    messages.Clear();
    gps.receiver.SetSilent(false);
    ui.Click("connectButton");
    QCOMPARE(QTexts(messages.shown), QStringList{kConnected});
    QVERIFY(ui.ShowsConnected());
  }

  void threeFailedBatteryPollsBreakTheConnection() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    ui.Click("connectButton");
    QVERIFY(ui.ShowsConnected());

    gps.receiver.SetBatteryLow(true);
    ui.Poll();
    QCOMPARE(ui.Text("batteryText"), QString("Low"));  // a good poll shows the state
    messages.Clear();

    gps.receiver.DropLink();
    ui.Poll();
    ui.Poll();
    QVERIFY(messages.shown.empty());
    QVERIFY(ui.ShowsConnected());
    QVERIFY(ui.page->PollTimerActive());

    ui.Poll();
    QCOMPARE(QTexts(messages.shown), QStringList{"Connection is broken"});
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());

    ui.Poll();  // a tick that was already queued changes nothing
    QCOMPARE(QTexts(messages.shown), QStringList{"Connection is broken"});
  }

  void changeSendsTheNewNameAndNothingForAnEmptyOne() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    ui.Click("connectButton");
    QVERIFY(ui.ShowsConnected());
    messages.Clear();
    auto* edit = ui.Control<QLineEdit>("deviceNameEdit");

    edit->clear();
    ui.Click("changeButton");
    QCOMPARE(QTexts(messages.shown), QStringList{"Please input device name"});
    QCOMPARE(gps.FramesWithId(kSetDeviceName), size_t(0));

    messages.Clear();
    QTest::keyClicks(edit, "Alpine Logger 2000");  // 18 typed, 14 kept
    QCOMPARE(edit->text(), QString("Alpine Logger "));
    edit->setText("Alpine");
    ui.Click("changeButton");
    QCOMPARE(QTexts(messages.shown), QStringList{"Successful"});
    QCOMPARE(gps.FramesWithId(kSetDeviceName), size_t(1));
    QCOMPARE(NameInBlock(gps.receiver.ParameterBlock()), std::string("Alpine"));
    QCOMPARE(ui.manager.DeviceName(), std::string("Alpine"));
  }

  void factoryResetAsksFirst() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    ui.Click("connectButton");
    QVERIFY(ui.ShowsConnected());
    messages.Clear();
    const QString question =
        "Factory Reset will do the following actions : \nReset all parameters, delete all "
        "datalogs and disconnect Bluetooth connection\nAre you sure?";

    messages.answers = {false};
    ui.Click("factoryResetButton");
    QCOMPARE(QTexts(messages.asked), QStringList{question});
    QVERIFY(messages.shown.empty());
    QCOMPARE(gps.FramesWithId(kFactoryReset), size_t(0));
    QVERIFY(ui.ShowsConnected());

    messages.answers = {true};
    ui.Click("factoryResetButton");
    QCOMPARE(gps.FramesWithId(kFactoryReset), size_t(1));
    QCOMPARE(QTexts(messages.shown), QStringList{"Successful"});
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());
  }


  // The poll runs on the link's worker: while the receiver stays quiet for
  // the whole 2000 ms read, the window's event loop keeps turning.
  void batteryPollAgainstAQuietReceiverLeavesTheWindowResponsive() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    ui.Click("connectButton");
    QVERIFY(ui.ShowsConnected());
    // The count below is of the one poll the test starts: timer 1 stays
    // off, since a loaded machine may let its 2 s pass meanwhile.
    QVERIFY(ui.page->PollTimerActive());
    ui.page->StopPollTimer();
    messages.Clear();
    gps.receiver.InjectReplyFault(sim::ReplyFault::Drop, 1);
    const size_t before = gps.FramesWithId(kGetBattery);

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, clock.elapsed() - lastTick);
      lastTick = clock.elapsed();
      ++ticks;
    });
    clock.start();
    ticker.start();
    ui.page->OnTimer();
    QVERIFY(ui.manager.Owner().Busy());
    QVERIFY(!ui.sheet.ShowsBusy());  // a background poll does not grey the window
    QTRY_VERIFY_WITH_TIMEOUT(!ui.manager.Owner().Busy(), 15000);
    const qint64 took = clock.elapsed();
    ticker.stop();

    qInfo("quiet battery poll: %lld ms on the worker, %d ticks of 20 ms, longest stall %lld ms",
          static_cast<long long>(took), ticks, static_cast<long long>(longestGap));
    QCOMPARE(gps.FramesWithId(kGetBattery), before + 1);
    QVERIFY2(took >= 1500, qPrintable(QString("the read's time-out took %1 ms").arg(took)));
    // A blocked loop would show one gap as long as the read; under load the
    // loop may stall a little, never for seconds.
    // Margins for a loaded machine; a poll on the window's thread stalls it
    // for the whole 2000 ms read and leaves almost no ticks.
    QVERIFY2(longestGap < 1500, qPrintable(QString("longest stall %1 ms").arg(longestGap)));
    QVERIFY2(ticks >= took / 20 / 10, qPrintable(QString("%1 ticks in %2 ms").arg(ticks).arg(took)));
    QVERIFY(messages.shown.empty());  // one failed poll breaks nothing
    QVERIFY(ui.ShowsConnected());
  }

  // A click while a poll still waits for its reply goes to the wire after
  // it, and the sheet shows it is busy until the click's job is done.
  void aClickDuringAPollWaitsItsTurnWithTheSheetBusy() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    ui.Click("connectButton");
    // Only the poll the test starts reaches the wire (see above).
    ui.page->StopPollTimer();
    messages.Clear();
    gps.receiver.InjectReplyFault(sim::ReplyFault::Drop, 1);
    gps.receiver.ClearRecords();

    ui.page->OnTimer();
    ui.Control<QLineEdit>("deviceNameEdit")->setText("Alpine");
    QTest::mouseClick(ui.Control<QPushButton>("changeButton"), Qt::LeftButton);
    QVERIFY(ui.sheet.ShowsBusy());
    ui.page->OnTimer();  // a tick while the link is busy is not queued
    ui.WaitForLink();
    QVERIFY(!ui.sheet.ShowsBusy());

    const auto frames = gps.receiver.ReceivedFrames();
    QCOMPARE(frames.size(), size_t(2));
    QCOMPARE(frames[0].front(), kGetBattery);
    QCOMPARE(frames[1].front(), kSetDeviceName);
    QCOMPARE(QTexts(messages.shown), QStringList{"Successful"});
    QCOMPARE(messages.kinds.front(), page::MessageKind::kInformation);
  }

  // The page's rule for a long name, typed in the field: the receiver gets the
  // same 14 Latin-1 bytes that tavrinctl name sends for the same text.
  void longNameIsCutToFourteenCharactersOfTheReceiversEncoding() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    ui.Click("connectButton");
    auto* edit = ui.Control<QLineEdit>("deviceNameEdit");

    edit->setText(QString::fromUtf8("Grüße aus Köln \xe2\x82\xac 2000"));
    ui.Click("changeButton");
    QCOMPARE(NameInBlock(gps.receiver.ParameterBlock()), std::string("Gr\xfc\xdf" "e aus K\xf6ln"));
    edit->setText(QString::fromUtf8("\xe2\x82\xac Tracker"));
    ui.Click("changeButton");
    QCOMPARE(NameInBlock(gps.receiver.ParameterBlock()), std::string("? Tracker"));
  }

  // About twelve rows in view, a scroll bar for the rest, "COM1" ... "COM255",
  // and the ports the device map leads somewhere in bold.
  void portListScrollsAndMarksThePortsOfTheDeviceMap() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    QVERIFY(plat::MapComPort(17, gps.receiver.DevicePath()));
    SheetUnderTest ui;
    PortList* ports = ui.page->Ports();
    QCOMPARE(ports->count(), 255);
    QCOMPARE(ports->itemText(0), QString("COM1"));
    QCOMPARE(ports->itemText(254), QString("COM255"));

    ports->showPopup();
    QAbstractItemView* view = ports->view();
    QTRY_VERIFY(view->isVisible());
    const int rows = view->viewport()->height() / view->sizeHintForRow(0);
    QVERIFY2(rows >= 10 && rows <= 13, qPrintable(QString("%1 rows in view").arg(rows)));
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    auto bold = [&](int port) { return ports->itemData(port - 1, Qt::FontRole).value<QFont>().bold(); };
    QVERIFY(bold(3));
    QVERIFY(bold(17));
    QVERIFY(!bold(1));
    QVERIFY(!bold(4));
    ports->hidePopup();
  }

 private:
  std::unique_ptr<TempRoot> root_;
};

QTEST_MAIN(ConnectionPageTest)
#include "connection_page_test.moc"
