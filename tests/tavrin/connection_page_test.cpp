// The Connection page driven through its real widgets against simulated
// receivers: connect, scan, password, cancel, battery loss, rename, reset.
#include "gui_fixture.h"

#include <QElapsedTimer>

namespace {

// Command IDs as the receiver sees them (written out here, not taken from
// the product's headers).
constexpr uint8_t kAck = 0x02;
constexpr uint8_t kSetDeviceName = 0x09;
constexpr uint8_t kFactoryReset = 0x37;
constexpr uint8_t kVerifyPassword = 0x40;
constexpr uint8_t kLogout = 0x44;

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

    QCOMPARE(messages.shown, QStringList{kConnected});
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
    QCOMPARE(messages.shown, (QStringList{"\"Failed to open COM7\"", kNotConnected}));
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

    QCOMPARE(messages.shown, QStringList{kConnected});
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
    QCOMPARE(messages.shown, QStringList{kConnected});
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
    QCOMPARE(messages.shown, (QStringList{"Incorrect password !", kNotConnected}));
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());
    QCOMPARE(gps.FramesWithId(kLogout), size_t(1));

    messages.shown.clear();
    WhenModalOpens cancelled("passwordDialog",
                             [](QDialog* dialog) { ClickChild(dialog, "cancelButton"); });
    ui.Click("connectButton");
    QVERIFY(cancelled.opened());
    QCOMPARE(messages.shown, QStringList{kNotConnected});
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
    QCOMPARE(messages.shown, QStringList{kNotConnected});
    QVERIFY(ui.ShowsNotConnected());

    // The link is usable for the next attempt.
    messages.shown.clear();
    gps.receiver.SetSilent(false);
    ui.Click("connectButton");
    QCOMPARE(messages.shown, QStringList{kConnected});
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
    messages.shown.clear();

    gps.receiver.DropLink();
    ui.Poll();
    ui.Poll();
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(ui.ShowsConnected());
    QVERIFY(ui.page->PollTimerActive());

    ui.Poll();
    QCOMPARE(messages.shown, QStringList{"Connection is broken"});
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());

    ui.Poll();  // a tick that was already queued changes nothing
    QCOMPARE(messages.shown, QStringList{"Connection is broken"});
  }

  void changeSendsTheNewNameAndNothingForAnEmptyOne() {
    ScriptedMessages messages;
    SimOnCom gps(3, QuickReceiver());
    QVERIFY(gps.started);
    SheetUnderTest ui;
    ui.SelectPort(3);
    ui.Click("connectButton");
    QVERIFY(ui.ShowsConnected());
    messages.shown.clear();
    auto* edit = ui.Control<QLineEdit>("deviceNameEdit");

    edit->clear();
    ui.Click("changeButton");
    QCOMPARE(messages.shown, QStringList{"Please input device name"});
    QCOMPARE(gps.FramesWithId(kSetDeviceName), size_t(0));

    messages.shown.clear();
    QTest::keyClicks(edit, "Alpine Logger 2000");  // 18 typed, 14 kept
    QCOMPARE(edit->text(), QString("Alpine Logger "));
    edit->setText("Alpine");
    ui.Click("changeButton");
    QCOMPARE(messages.shown, QStringList{"Successful"});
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
    messages.shown.clear();
    const QString question =
        "Factory Reset will do the following actions : \nReset all parameters, delete all "
        "datalogs and disconnect Bluetooth connection\nAre you sure?";

    messages.answers = {false};
    ui.Click("factoryResetButton");
    QCOMPARE(messages.asked, QStringList{question});
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(gps.FramesWithId(kFactoryReset), size_t(0));
    QVERIFY(ui.ShowsConnected());

    messages.answers = {true};
    ui.Click("factoryResetButton");
    QCOMPARE(gps.FramesWithId(kFactoryReset), size_t(1));
    QCOMPARE(messages.shown, QStringList{"Successful"});
    QVERIFY(ui.ShowsNotConnected());
    QVERIFY(!ui.page->PollTimerActive());
  }

 private:
  std::unique_ptr<TempRoot> root_;
};

QTEST_MAIN(ConnectionPageTest)
#include "connection_page_test.moc"
