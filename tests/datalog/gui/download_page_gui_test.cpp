// The Download page on the real sheet, offscreen, against the simulated
// receiver: the switch that adds the datalog pages, a download from the
// page while the window keeps turning, the refused page change, and the
// sheet closing during a download.
#include "../../tavrin/gui_fixture.h"
#include "../sim_download.h"

#include <datalog/download.h>
#include <datalog/download_page.h>
#include <datalog/sheet_option.h>

#include <QCheckBox>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTabBar>

namespace {

using datalog::CDownload;
constexpr int kCom = 12;

QStringList TabTitles(QTabWidget* tabs) {
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
  return titles;
}

sim::ReceiverOptions LogReceiver(uint32_t records, bool pace = false) {
  sim::ReceiverOptions o = QuickReceiver();
  o.logRecords = records;
  o.logSeed = 5;
  o.pace = pace;
  o.firmware = "3.13.1.56";
  return o;
}

}  // namespace

class DownloadPageTest : public QObject {
  Q_OBJECT

 private:
  // Connects the sheet's manager and brings the Download page forward.
  static datalog::CDownloadData* OpenDownloadPage(SheetUnderTest& ui) {
    if (ConnectAndSettle(ui.manager, kCom) != 1) return nullptr;
    auto* page = ui.sheet.DownloadPage();
    const int index = ui.sheet.Tabs()->indexOf(ui.sheet.Pages()[6]);
    if (index < 0) return nullptr;
    ui.sheet.Tabs()->setCurrentIndex(index);
    return page;
  }

 private slots:
  void sheetKeepsFiveTabsUnlessTheSwitchIsOn() {
    TempRoot root;
    ScriptedMessages messages;
    StoreComPort(1);
    {
      SheetUnderTest ui;
      QCOMPARE(TabTitles(ui.sheet.Tabs()),
               (QStringList{"Connection", "Navigation", "Mode", "Configuration", "About"}));
    }
    QVERIFY(datalog::SetDatalogPagesShown(true));
    SheetUnderTest ui;
    QCOMPARE(TabTitles(ui.sheet.Tabs()),
             (QStringList{"Connection", "Navigation", "Mode", "Configuration", "Datalog",
                          "Download", "Processing", "About"}));
    QVERIFY(ui.sheet.DatalogPagesAdded());
    // The command-line option does the same without the registry value.
    QVERIFY(datalog::SetDatalogPagesShown(false));
    CMainDlg::ShowDatalogPages();
    SheetUnderTest withOption;
    QCOMPARE(withOption.sheet.Tabs()->count(), 8);
    QCOMPARE(withOption.sheet.Tabs()->tabText(5), QString("Download"));
  }

  void downloadFromThePageWhileTheWindowKeepsTurning() {
    TempRoot root;
    ScriptedMessages messages;
    StoreComPort(kCom);
    QVERIFY(datalog::SetDatalogPagesShown(true));
    SimOnCom sim(kCom, LogReceiver(1500, /*pace=*/true));
    QVERIFY(sim.started);
    const auto log = sim.receiver.Datalog();
    SheetUnderTest ui;
    auto* page = OpenDownloadPage(ui);
    QVERIFY(page);
    const std::string path = (root.path() / "page.txt").string();
    qobject_cast<QComboBox*>(page->ControlWidget(CDownload::kIdMode))->setCurrentIndex(1);
    qobject_cast<QLineEdit*>(page->ControlWidget(CDownload::kIdFileName))
        ->setText(QString::fromStdString(path));
    auto* start = qobject_cast<QPushButton*>(page->ControlWidget(CDownload::kIdStart));
    auto* stop = qobject_cast<QPushButton*>(page->ControlWidget(CDownload::kIdStop));
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());

    // A timer on the window's thread counts its turns while the job runs.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QTest::mouseClick(start, Qt::LeftButton);
    // The query is a request to the link's owner; the download follows its result.
    QTRY_VERIFY_WITH_TIMEOUT(stop->isEnabled(), 15000);
    QVERIFY(!start->isEnabled());
    QVERIFY(ui.manager.DownloadActive());

    // Leaving the page is refused while it runs.
    auto* bar = qobject_cast<QProgressBar*>(page->ControlWidget(CDownload::kIdProgress));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= 5, 30000);
    const int downloadIndex = ui.sheet.Tabs()->currentIndex();
    ui.sheet.Tabs()->setCurrentIndex(0);
    QCOMPARE(ui.sheet.Tabs()->currentIndex(), downloadIndex);
    QVERIFY(QTexts(messages.shown).contains("Please stop download before changing page"));

    QTRY_VERIFY_WITH_TIMEOUT(QTexts(messages.shown).contains("Downloaded 1500 records"), 120000);
    QVERIFY2(ticks > 50, qPrintable(QString::number(ticks)));
    QVERIFY(!ui.manager.DownloadActive());
    QVERIFY(!page->WaitDialog()->isVisible());
    QCOMPARE(bar->value(), 0);
    QCOMPARE(QString::fromStdString(simdownload::CompareWithLog(simdownload::ReadAll(path), log)),
             QString());
    // Process Data After Download was ticked: the Processing page comes to
    // the front; back on the Download page, Start is offered again.
    QCOMPARE(ui.sheet.Tabs()->currentWidget(), ui.sheet.ProcessingPage());
    ui.sheet.Tabs()->setCurrentIndex(downloadIndex);
    QTRY_VERIFY(start->isEnabled());
  }

  // While a download runs the sheet does not change page at all: a click on
  // another tab or Ctrl+Tab is answered with the reason while the Download
  // page stays in front, and no page change happens, not even for a moment.
  void thePageDoesNotMoveDuringADownload() {
    TempRoot root;
    ScriptedMessages messages;
    StoreComPort(kCom);
    QVERIFY(datalog::SetDatalogPagesShown(true));
    SimOnCom sim(kCom, LogReceiver(3000, /*pace=*/true));
    QVERIFY(sim.started);
    SheetUnderTest ui;
    auto* page = OpenDownloadPage(ui);
    QVERIFY(page);
    QTabWidget* tabs = ui.sheet.Tabs();
    QWidget* downloadPage = tabs->currentWidget();
    qobject_cast<QComboBox*>(page->ControlWidget(CDownload::kIdMode))->setCurrentIndex(1);
    qobject_cast<QLineEdit*>(page->ControlWidget(CDownload::kIdFileName))
        ->setText(QString::fromStdString((root.path() / "held.txt").string()));
    QTest::mouseClick(qobject_cast<QPushButton*>(page->ControlWidget(CDownload::kIdStart)),
                      Qt::LeftButton);
    auto* bar = qobject_cast<QProgressBar*>(page->ControlWidget(CDownload::kIdProgress));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= 2, 30000);

    // What is in front while the reason is on screen.
    QList<QWidget*> inFront;
    messages.onShow = [&](const std::string&) { inFront << tabs->currentWidget(); };
    QSignalSpy changes(tabs, &QTabWidget::currentChanged);
    QTabBar* tabBar = tabs->tabBar();
    QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
    QTest::keyClick(page->ControlWidget(CDownload::kIdStop), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QTexts(messages.shown).count("Please stop download before changing page"), 2);
    QCOMPARE(inFront, (QList<QWidget*>{downloadPage, downloadPage}));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(tabs->currentWidget(), downloadPage);
    QVERIFY(ui.manager.DownloadActive());
    QCOMPARE(messages.kinds.front(), page::MessageKind::kWarning);

    // Once it is over the tabs answer again.
    QTest::mouseClick(qobject_cast<QPushButton*>(page->ControlWidget(CDownload::kIdStop)),
                      Qt::LeftButton);
    // The user's Stop leaves part of the log in the file: its count, a warning.
    QTRY_VERIFY_WITH_TIMEOUT(!messages.shown.empty() && QTexts(messages.shown).last().startsWith("Download is interrupted: "), 60000);
    QCOMPARE(messages.kinds.back(), page::MessageKind::kWarning);
    messages.onShow = nullptr;
    QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 0);
  }

  void aSilentReceiverDuringTheQueryDoesNotFreezeTheWindow() {
    TempRoot root;
    ScriptedMessages messages;
    StoreComPort(kCom);
    QVERIFY(datalog::SetDatalogPagesShown(true));
    SimOnCom sim(kCom, LogReceiver(10));
    QVERIFY(sim.started);
    SheetUnderTest ui;
    auto* page = OpenDownloadPage(ui);
    QVERIFY(page);
    qobject_cast<QComboBox*>(page->ControlWidget(CDownload::kIdMode))
        ->setCurrentIndex(CDownload::kQueryInfo);
    sim.receiver.SetSilent(true);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(qobject_cast<QPushButton*>(page->ControlWidget(CDownload::kIdStart)),
                      Qt::LeftButton);
    // The click only asks: it is back long before the receiver's time-outs.
    const qint64 clicked = clock.elapsed();
    QVERIFY2(clicked < 1000, qPrintable(QString::number(clicked)));
    QTRY_VERIFY_WITH_TIMEOUT(QTexts(messages.shown).contains("Failed to obtain datalog information"), 30000);
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 5000, qPrintable(QString::number(waited)));  // three sends of 2 s
    // The window's thread went on turning all along: about one tick in 20 ms.
    QVERIFY2(ticks > waited / 20 / 4, qPrintable(QString("%1 ticks in %2 ms").arg(ticks).arg(waited)));
    QCOMPARE(QTexts(messages.shown).last(), QString("Failed to obtain datalog information"));
    QVERIFY(!ui.manager.DownloadActive());
  }

  void closingTheSheetDuringADownloadLeavesAWholeFile() {
    TempRoot root;
    ScriptedMessages messages;
    StoreComPort(kCom);
    QVERIFY(datalog::SetDatalogPagesShown(true));
    SimOnCom sim(kCom, LogReceiver(3000, /*pace=*/true));
    QVERIFY(sim.started);
    const std::string path = (root.path() / "closed.txt").string();
    {
      SheetUnderTest ui;
      auto* page = OpenDownloadPage(ui);
      QVERIFY(page);
      qobject_cast<QComboBox*>(page->ControlWidget(CDownload::kIdMode))->setCurrentIndex(0);
      qobject_cast<QLineEdit*>(page->ControlWidget(CDownload::kIdFileName))
          ->setText(QString::fromStdString(path));
      QTest::mouseClick(qobject_cast<QPushButton*>(page->ControlWidget(CDownload::kIdStart)),
                        Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(sim.receiver.DatalogTransferCounters().blocksSent > 100, 30000);
    }  // the sheet goes: stop and wait
    const std::string file = simdownload::ReadAll(path);
    QVERIFY(file.ends_with("Download is interrupted\n"));
    QCOMPARE(sim.receiver.Datalog().size(), size_t(3000));
  }
};

QTEST_MAIN(DownloadPageTest)
#include "download_page_gui_test.moc"
