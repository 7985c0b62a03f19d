// The Processing page and the Convert To NMEA dialog on screen (offscreen):
// real widgets, the logic behind them, a real conversion job.
#include <datalog/datalog_pages.h>
#include <datalog/last_file.h>
#include <datalog/processing_settings.h>

#include <connection/connection_manager.h>
#include <settings/qt_page.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../platform/temp_root.h"
#include "datalog_text.h"
#include "../support/recording_messages.h"

#include <page/message_boxes.h>

using namespace datalog_test;

namespace {

template <class W>
W* Find(QWidget* parent, int id) {
  return parent->findChild<W*>(QStringLiteral("id%1").arg(id));
}

}  // namespace

class ProcessingGuiTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    root_ = std::make_unique<TempRoot>();
    boxes_.shown.clear();
    page::ReplaceMessageBoxes(&boxes_);
    datalog::TheDatalogShared() = datalog::DatalogShared{};
    datalog::SetLastDatalogFileName("");
  }
  void cleanup() {
    page::ReplaceMessageBoxes(nullptr);
    root_.reset();
  }

  void pageShowsTheListsAndFollowsTheDataType() {
    datalog::SetLastDatalogFileName("/tmp/trip.txt");
    connection::CConnectionManager manager;
    CDataProcess page(manager);
    page.Activate();
    auto* type = Find<QComboBox>(&page, datalog::ProcessingLogic::kIdDataType);
    auto* beginHour = Find<QComboBox>(&page, datalog::ProcessingLogic::kIdBeginHour);
    QVERIFY(type && beginHour);
    QCOMPARE(type->count(), 5);
    QCOMPARE(type->itemText(4), QStringLiteral("Overtime data"));
    QCOMPARE(beginHour->count(), 24);
    QCOMPARE(Find<QLineEdit>(&page, datalog::ProcessingLogic::kIdFileName)->text(), QStringLiteral("/tmp/trip.txt"));
    QVERIFY(!beginHour->isEnabled());
    type->setCurrentIndex(4);
    QVERIFY(beginHour->isEnabled());
    QVERIFY(!Find<QPushButton>(&page, datalog::ProcessingLogic::kIdConnect)->isEnabled());

    // Refused before any dialog: no file name.
    Find<QLineEdit>(&page, datalog::ProcessingLogic::kIdFileName)->clear();
    QTest::mouseClick(Find<QPushButton>(&page, datalog::ProcessingLogic::kIdConvert), Qt::LeftButton);
    QCOMPARE(boxes_.shown, std::vector<std::string>{"Please input file name"});
    QCOMPARE(datalog::TheDatalogShared().processing.dataType, 4);
  }

  void convertDialogRunsTheJobAndReportsTheCount() {
    const std::string source = (root_->path() / "trip.txt").string();
    std::vector<datalog::DatalogRecord> records;
    for (int i = 0; i < 10; ++i) records.push_back(SampleRecord(i));
    WriteFile(source, FileText(records));
    datalog::SetLastDatalogFileName(source);

    connection::CConnectionManager manager;
    CDataProcess page(manager);
    page.Activate();
    QString target;
    int progressAtEnd = -1;
    bool startWasOff = false;
    connect(&page, &CDataProcess::convertDialogOpened, this, [&](ConvertToNmeaDialog* dialog) {
      QTimer::singleShot(0, dialog, [&, dialog] {
        target = Find<QLineEdit>(dialog, datalog::CConvertToNMEAFile::kIdFileName)->text();
        for (int id : {datalog::CConvertToNMEAFile::kIdRMC, datalog::CConvertToNMEAFile::kIdGLL,
                       datalog::CConvertToNMEAFile::kIdVTG})
          Find<QCheckBox>(dialog, id)->setChecked(false);
        auto* start = Find<QPushButton>(dialog, datalog::CConvertToNMEAFile::kIdStart);
        QTest::mouseClick(start, Qt::LeftButton);
        startWasOff = !start->isEnabled();
      });
      boxes_.onShow = [&, dialog](const std::string&) {
        progressAtEnd = Find<QProgressBar>(dialog, datalog::CConvertToNMEAFile::kIdProgress)->value();
        QTimer::singleShot(0, dialog, [dialog] {
          QTest::mouseClick(Find<QPushButton>(dialog, datalog::CConvertToNMEAFile::kIdOk), Qt::LeftButton);
        });
      };
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] {
      if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
    });
    watchdog.start(20000);
    QTest::mouseClick(Find<QPushButton>(&page, datalog::ProcessingLogic::kIdConvert), Qt::LeftButton);
    boxes_.onShow = nullptr;

    QCOMPARE(target, QString::fromStdString((root_->path() / "trip.nmea").string()));
    QVERIFY(startWasOff);
    QCOMPARE(boxes_.shown, std::vector<std::string>{"Complete: 10 records"});
    QCOMPARE(progressAtEnd, 100);
    const std::string text = ReadFile(target.toStdString());
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 20L);
    QCOMPARE(std::count(text.begin(), text.end(), '\r'), 20L);
    QVERIFY(!manager.ConvertActive());
  }

 private:
  std::unique_ptr<TempRoot> root_;
  RecordingMessages boxes_;
};

QTEST_MAIN(ProcessingGuiTest)
#include "processing_gui_test.moc"
