// The Processing page and the Convert To NMEA dialog on screen (offscreen):
// real widgets, the logic behind them, a real conversion job.
#include <datalog/datalog_pages.h>
#include <datalog/last_file.h>
#include <datalog/processing_settings.h>

#include <connection/connection_manager.h>
#include <settings/qt_page.h>

#include <datalog/trip_picture_widget.h>
#include <datalog/trip_track.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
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

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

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
    for (int i = 0; i < 10; ++i) {
      records.push_back(SampleRecord(i));
      records.back().year = 26;
    }
    WriteFile(source, FileText(records));
    datalog::SetLastDatalogFileName(source);

    connection::CConnectionManager manager;
    CDataProcess page(manager);
    page.Activate();
    QPointer<ConvertToNmeaDialog> opened;
    connect(&page, &CDataProcess::convertDialogOpened, this, [&](ConvertToNmeaDialog* dialog) { opened = dialog; });
    QTest::mouseClick(Find<QPushButton>(&page, datalog::ProcessingLogic::kIdConvert), Qt::LeftButton);
    // The dialog is open and the page's own loop goes on: no loop of its own.
    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    QCOMPARE(opened->windowModality(), Qt::WindowModal);
    ConvertToNmeaDialog* dialog = opened;
    const QString target = Find<QLineEdit>(dialog, datalog::CConvertToNMEAFile::kIdFileName)->text();
    QCOMPARE(target, QString::fromStdString((root_->path() / "trip.nmea").string()));
    auto* format = Find<QComboBox>(dialog, datalog::CConvertToNMEAFile::kIdFormat);
    QCOMPARE(format->count(), 5);
    QCOMPARE(format->itemText(4), QStringLiteral("GeoJSON"));
    auto* gap = Find<QLineEdit>(dialog, datalog::CConvertToNMEAFile::kIdGapMinutes);
    QVERIFY(!gap->isEnabled());
    Find<QComboBox>(dialog, datalog::CConvertToNMEAFile::kIdSplit)->setCurrentIndex(2);
    QVERIFY(gap->isEnabled());
    Find<QComboBox>(dialog, datalog::CConvertToNMEAFile::kIdSplit)->setCurrentIndex(0);
    for (int id : {datalog::CConvertToNMEAFile::kIdRMC, datalog::CConvertToNMEAFile::kIdGLL,
                   datalog::CConvertToNMEAFile::kIdVTG})
      Find<QCheckBox>(dialog, id)->setChecked(false);
    int progressAtEnd = -1;
    boxes_.onShow = [&, dialog](const std::string&) {
      progressAtEnd = Find<QProgressBar>(dialog, datalog::CConvertToNMEAFile::kIdProgress)->value();
      QTimer::singleShot(0, dialog, [dialog] {
        QTest::mouseClick(Find<QPushButton>(dialog, datalog::CConvertToNMEAFile::kIdOk), Qt::LeftButton);
      });
    };
    auto* start = Find<QPushButton>(dialog, datalog::CConvertToNMEAFile::kIdStart);
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!start->isEnabled());
    // Close deletes the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(opened.isNull(), 20000);
    boxes_.onShow = nullptr;

    QCOMPARE(boxes_.shown, std::vector<std::string>{"Complete: 10 records"});
    QCOMPARE(progressAtEnd, 100);
    const std::string text = ReadFile(target.toStdString());
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 20L);
    QCOMPARE(std::count(text.begin(), text.end(), '\r'), 20L);
    QVERIFY(!manager.ConvertActive());
  }

  // The picture reads its file on a worker: a FIFO holds the reader until
  // the test writes the file into it, so the page's loop is seen turning
  // while the read is under way, however busy the machine.
  void pictureIsReadOffTheWindowsThreadAndFollowsTheFilter() {
    std::vector<datalog::DatalogRecord> records;
    for (int i = 0; i < 2000; ++i) records.push_back(SampleRecord(i));
    const std::string text = FileText(records);
    const std::string fifo = (root_->path() / "trip.txt").string();
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    datalog::SetLastDatalogFileName(fifo);

    connection::CConnectionManager manager;
    CDataProcess page(manager);
    page.resize(900, 420);
    page.show();
    TripPictureWidget* picture = page.Picture();
    QSignalSpy changed(picture, &TripPictureWidget::pictureChanged);
    page.Activate();  // asks for the picture; the reader now waits on the FIFO
    QVERIFY(picture->Loading());
    bool turnedWhileLoading = false;
    QTimer::singleShot(0, this, [&] {
      turnedWhileLoading = picture->Loading();
      // The writer's end: opening waits for the reader, which is there.
      std::ofstream(fifo, std::ios::binary) << text;
    });
    QVERIFY(changed.wait(20000));
    QVERIFY(turnedWhileLoading);
    QVERIFY(picture->Track());
    QCOMPARE(picture->Track()->points.size(), size_t{2000});
    QVERIFY(picture->grab().width() > 0);  // paints the scene

    // A regular file now; the data type "Speeding data" redraws with fewer points.
    ::unlink(fifo.c_str());
    WriteFile(fifo, text);
    Find<QComboBox>(&page, datalog::ProcessingLogic::kIdDataType)->setCurrentIndex(3);
    QVERIFY(changed.wait(20000));
    size_t speeding = 0;
    for (const auto& r : records) speeding += (r.eventType & datalog::kEventSpeeding) != 0;
    QCOMPARE(picture->Track()->points.size(), speeding);

    // A file that is not there: its message instead of a picture.
    auto* fileName = Find<QLineEdit>(&page, datalog::ProcessingLogic::kIdFileName);
    fileName->setText(QString::fromStdString((root_->path() / "none.txt").string()));
    emit fileName->editingFinished();
    QVERIFY(changed.wait(20000));
    QVERIFY(!picture->Track());
    QCOMPARE(picture->Message(), std::string("Failed to open the source file"));
    // Nothing was stored by looking: the filter is stored by Convert only.
    QCOMPARE(datalog::TheDatalogShared().processing.dataType, 0);
  }

 private:
  std::unique_ptr<TempRoot> root_;
  RecordingMessages boxes_;
};

QTEST_MAIN(ProcessingGuiTest)
#include "processing_gui_test.moc"
