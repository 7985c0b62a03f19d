/*
 * Builds two Qt parts of the datalog pages: the Convert To NMEA dialog and the Processing page,
 * CDataProcess. Each lays out its widgets, registers them in a settings::QtPage under the ids of
 * its logic class (CConvertToNMEAFile or ProcessingLogic), and forwards user actions to that
 * logic, tracing calls that fail. The Processing page creates its logic on the first Activate,
 * refreshes it on later ones, and keeps its TripPictureWidget in step with the chosen file and
 * filter. It opens the conversion dialog window-modally, and the map dialog only through a handler
 * set from outside.
 */
#include <datalog/datalog_pages.h>
#include <page/child_signals.h>

#include <datalog/datalog_texts.h>
#include <datalog/track_texts.h>
#include <datalog/trip_picture_widget.h>

#include <connection/connection_manager.h>
#include <page/message_boxes.h>
#include <plat/machine.h>
#include <plat/trace.h>
#include <settings/page_logic.h>
#include <settings/qt_page.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

#include "progress_page.h"

#include <page/qt_ui_poster.h>
#include "qt_file_dialogs.h"

using datalog::CConvertToNMEAFile;
using datalog::ProcessingLogic;

namespace {

using settings::TraceFailure;

// Collects what a conversion needs from its surroundings. The manager is captured by reference, so
// the environment must not outlive it; the ticks come from plat::GetTickCount.
datalog::ConvertEnvironment Environment(connection::CConnectionManager& manager, page::IUiPoster* poster,
                                        std::function<void()> keepAlive) {
  datalog::ConvertEnvironment env;
  env.poster = poster;
  env.connected = [&manager] { return manager.IsConnected(); };
  env.sendKeepAlive = std::move(keepAlive);
  env.setConverting = [&manager](bool on) { manager.SetConvertActive(on); };
  env.tickMs = [] { return plat::GetTickCount(); };
  return env;
}

}  // namespace

// ---- Convert To NMEA ----

ConvertToNmeaDialog::ConvertToNmeaDialog(connection::CConnectionManager& manager, std::function<void()> keepAlive,
                                     QWidget* parent)
    : QDialog(parent),
      dialogs_(std::make_unique<datalog::QtFileDialogs>(this)),
      poster_(this),
      m_ConvertToNMEA(datalog::TheDatalogShared(), *dialogs_, Environment(manager, &poster_, std::move(keepAlive))) {
  page::InstallQtTranslator();
  setObjectName(QStringLiteral("convertToNmeaDialog"));
  setWindowTitle(tr("Convert To NMEA"));
  // qtPage has the dialog as its Qt parent, so it goes with the dialog; page_ wraps it and adds
  // the progress bar.
  auto* qtPage = new settings::QtPage(this);
  auto* layout = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  auto* fileName = new QLineEdit;
  fileName->setMinimumWidth(320);
  auto* browse = new QPushButton(QStringLiteral("..."));
  fileRow->addWidget(new QLabel(tr("File Name:")));
  fileRow->addWidget(fileName);
  fileRow->addWidget(browse);
  layout->addLayout(fileRow);
  qtPage->Add(CConvertToNMEAFile::kIdFileName, fileName);
  qtPage->Add(CConvertToNMEAFile::kIdBrowse, browse);

  auto* formatRow = new QHBoxLayout;
  auto* format = new QComboBox;
  formatRow->addWidget(new QLabel(tr("Format:")));
  formatRow->addWidget(format);
  formatRow->addStretch();
  layout->addLayout(formatRow);
  qtPage->Add(CConvertToNMEAFile::kIdFormat, format);

  auto* partsRow = new QHBoxLayout;
  auto* split = new QComboBox;
  auto* gap = new QLineEdit;
  gap->setMaximumWidth(60);
  auto* rollover = new QComboBox;
  // These labels come from the logic's own texts through Tr rather than from tr().
  partsRow->addWidget(new QLabel(QString::fromStdString(datalog::Tr(datalog::kTextSplit))));
  partsRow->addWidget(split);
  partsRow->addWidget(new QLabel(QString::fromStdString(datalog::Tr(datalog::kTextGapMinutes))));
  partsRow->addWidget(gap);
  partsRow->addStretch();
  layout->addLayout(partsRow);
  auto* rolloverRow = new QHBoxLayout;
  rolloverRow->addWidget(new QLabel(QString::fromStdString(datalog::Tr(datalog::kTextWeekRollover))));
  rolloverRow->addWidget(rollover);
  rolloverRow->addStretch();
  layout->addLayout(rolloverRow);
  qtPage->Add(CConvertToNMEAFile::kIdSplit, split);
  qtPage->Add(CConvertToNMEAFile::kIdGapMinutes, gap);
  qtPage->Add(CConvertToNMEAFile::kIdRollover, rollover);

  auto* sentences = new QGroupBox(tr("NMEA Sentences"));
  auto* boxes = new QHBoxLayout(sentences);
  const struct {
    int id;
    const char* label;
  } kBoxes[] = {{CConvertToNMEAFile::kIdGGA, "GGA"},
                {CConvertToNMEAFile::kIdRMC, "RMC"},
                {CConvertToNMEAFile::kIdGLL, "GLL"},
                {CConvertToNMEAFile::kIdVTG, "VTG"}};
  for (const auto& box : kBoxes) {
    auto* check = new QCheckBox(QString::fromLatin1(box.label));
    boxes->addWidget(check);
    qtPage->Add(box.id, check);
  }
  layout->addWidget(sentences);

  auto* bar = new QProgressBar;
  bar->setRange(0, 100);
  layout->addWidget(bar);
  // page_ must exist before Create below, which receives it.
  page_ = std::make_unique<datalog::ProgressPage>(qtPage, CConvertToNMEAFile::kIdProgress, bar);

  auto* buttons = new QHBoxLayout;
  auto* start = new QPushButton(tr("Start"));
  auto* stop = new QPushButton(tr("Stop"));
  auto* close = new QPushButton(tr("Close"));
  buttons->addStretch();
  buttons->addWidget(start);
  buttons->addWidget(stop);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  qtPage->Add(CConvertToNMEAFile::kIdStart, start);
  qtPage->Add(CConvertToNMEAFile::kIdStop, stop);
  qtPage->Add(CConvertToNMEAFile::kIdOk, close);

  // A failed Create is only traced; the dialog still opens.
  TraceFailure(m_ConvertToNMEA.Create(page_.get()), "m_ConvertToNMEA.Create");
  connect(browse, &QPushButton::clicked, this,
          [this] { TraceFailure(m_ConvertToNMEA.ChooseFileName(), "m_ConvertToNMEA.ChooseFileName"); });
  // Changes of format and split go to the logic untraced.
  connect(format, &QComboBox::currentIndexChanged, this, [this] { m_ConvertToNMEA.FormatChanged(); });
  connect(split, &QComboBox::currentIndexChanged, this, [this] { m_ConvertToNMEA.SplitChanged(); });
  connect(start, &QPushButton::clicked, this,
          [this] { TraceFailure(m_ConvertToNMEA.StartConvert(), "m_ConvertToNMEA.StartConvert"); });
  connect(stop, &QPushButton::clicked, this,
          [this] { TraceFailure(m_ConvertToNMEA.StopConvert(), "m_ConvertToNMEA.StopConvert"); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

ConvertToNmeaDialog::~ConvertToNmeaDialog() = default;

void ConvertToNmeaDialog::done(int result) {
  // Close, Escape and the window's close button all end in done(), so the conversion is shut down
  // on every way out.
  TraceFailure(m_ConvertToNMEA.ShutDown(), "m_ConvertToNMEA.ShutDown");
  QDialog::done(result);
}

// ---- Processing ----

CDataProcess::CDataProcess(connection::CConnectionManager& manager, QWidget* parent)
    : QWidget(parent),
      dialogs_(std::make_unique<datalog::QtFileDialogs>(this)),
      m_ProcessData(datalog::TheDatalogShared(), *dialogs_),
      manager_(manager),
      page_(new settings::QtPage(this)),
      // A conversion keeps a connected receiver in its datalog mode: the
      // Ack is a request to the link's owner, never sent from the job.
      keepAlive_([&manager] { manager.Owner().Post([&manager] { manager.m_CMDMsg.DatalogAck(); }); }) {
  // Installs the Qt translator before any tr() text is built.
  page::InstallQtTranslator();
  setObjectName(QStringLiteral("processingContent"));
  // The controls on the left, the picture of the trip beside them.
  auto* columns = new QHBoxLayout(this);
  auto* layout = new QVBoxLayout;
  columns->addLayout(layout, 0);
  // The widget gets no parent here; adding it to columns, which is installed on this page, makes
  // the page its parent.
  picture_ = new TripPictureWidget;
  picture_->setMinimumSize(360, 280);
  columns->addWidget(picture_, 1);

  auto* fileRow = new QHBoxLayout;
  auto* fileName = new QLineEdit;
  auto* browse = new QPushButton(QStringLiteral("..."));
  fileRow->addWidget(new QLabel(tr("File Name:")));
  fileRow->addWidget(fileName);
  fileRow->addWidget(browse);
  layout->addLayout(fileRow);
  page_->Add(ProcessingLogic::kIdFileName, fileName);
  page_->Add(ProcessingLogic::kIdBrowse, browse);

  auto* typeRow = new QHBoxLayout;
  auto* dataType = new QComboBox;
  typeRow->addWidget(new QLabel(tr("Data Type:")));
  typeRow->addWidget(dataType);
  typeRow->addStretch();
  layout->addLayout(typeRow);
  page_->Add(ProcessingLogic::kIdDataType, dataType);

  auto* work = new QGroupBox(tr("Working Time"));
  auto* grid = new QGridLayout(work);
  auto* beginHour = new QComboBox;
  auto* beginMinute = new QComboBox;
  auto* endHour = new QComboBox;
  auto* endMinute = new QComboBox;
  grid->addWidget(beginHour, 0, 0);
  grid->addWidget(new QLabel(tr("Oclock")), 0, 1);
  grid->addWidget(beginMinute, 0, 2);
  grid->addWidget(new QLabel(tr("Minutes")), 0, 3);
  grid->addWidget(new QLabel(tr("To:")), 1, 0, 1, 4);
  grid->addWidget(endHour, 2, 0);
  grid->addWidget(new QLabel(tr("Oclock")), 2, 1);
  grid->addWidget(endMinute, 2, 2);
  grid->addWidget(new QLabel(tr("Minutes")), 2, 3);
  layout->addWidget(work);
  page_->Add(ProcessingLogic::kIdBeginHour, beginHour);
  page_->Add(ProcessingLogic::kIdBeginMinute, beginMinute);
  page_->Add(ProcessingLogic::kIdEndHour, endHour);
  page_->Add(ProcessingLogic::kIdEndMinute, endMinute);

  auto* convert = new QPushButton(tr("Convert to NMEA File ..."));
  auto* connectMap = new QPushButton(tr("Connect to Map ..."));
  connectMap->setEnabled(false);  // until the map feed offers its dialog
  layout->addWidget(convert);
  layout->addWidget(connectMap);
  layout->addStretch();
  page_->Add(ProcessingLogic::kIdConvert, convert);
  page_->Add(ProcessingLogic::kIdConnect, connectMap);

  // The picture is redrawn even when the choice is cancelled; ShowFile reads the same file again.
  connect(browse, &QPushButton::clicked, this, [this] {
    TraceFailure(m_ProcessData.ChooseSourceFile(), "m_ProcessData.ChooseSourceFile");
    RedrawPicture();
  });
  // Redraws with whatever file the logic holds as chosen once editing ends.
  connect(fileName, &QLineEdit::editingFinished, this, &CDataProcess::RedrawPicture);
  connect(dataType, &QComboBox::currentIndexChanged, this, [this] {
    // Index changes that arrive before Create has returned, while the lists are filled, do not
    // reach the logic.
    if (created_) TraceFailure(m_ProcessData.FilterEventChanged(), "m_ProcessData.FilterEventChanged");
    RedrawPicture();
  });
  // The working time filters "Overtime data" only.
  for (QComboBox* time : {beginHour, beginMinute, endHour, endMinute})
    connect(time, &QComboBox::currentIndexChanged, this, [this] {
      // The filter is read anew at each change, so a switch of data type takes effect at once.
      if (m_ProcessData.ChosenFilter().dataType == datalog::kDataOvertime) RedrawPicture();
    });
  connect(convert, &QPushButton::clicked, this, &CDataProcess::OpenConvert);
  connect(connectMap, &QPushButton::clicked, this, &CDataProcess::OpenConnect);
}

CDataProcess::~CDataProcess() { page::CutChildSignals(this); }

// The first call creates the logic with page_, and later calls refresh it. created_ is set even
// when Create fails, so Create is never tried again.
void CDataProcess::Activate() {
  if (!created_) {
    TraceFailure(m_ProcessData.Create(page_), "m_ProcessData.Create");
    created_ = true;
  } else {
    TraceFailure(m_ProcessData.UpdateUI(), "m_ProcessData.UpdateUI");
  }
  // The file may be new since the page was last shown (a download).
  RedrawPicture();
}

void CDataProcess::RedrawPicture() {
  // Before the logic is created, the chosen file and filter are not ready to be read.
  if (!created_) return;  // the lists are being filled
  picture_->ShowFile(m_ProcessData.ChosenFile(), m_ProcessData.ChosenFilter());
}

void CDataProcess::SetConnectHandler(std::function<void()> openConnectDialog) {
  openConnect_ = std::move(openConnectDialog);
  // An empty handler disables the button; when no widget has that id, nothing changes.
  if (QWidget* button = page_->Widget(ProcessingLogic::kIdConnect)) button->setEnabled(bool(openConnect_));
}

void CDataProcess::OpenConvert() {
  // Nothing opens when the settings fail their check.
  if (!m_ProcessData.StoreAndCheck()) return;
  // Window-modal without an event loop of its own: the page's thread goes on
  // with its usual loop, and the dialog goes when it is closed.
  auto* dialog = new ConvertToNmeaDialog(manager_, keepAlive_, this);
  // The dialog deletes itself when it is closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  // Emitted before open(), so receivers can connect to the dialog before it is shown.
  emit convertDialogOpened(dialog);
  dialog->open();
}

void CDataProcess::OpenConnect() {
  // Needs a handler and settings that pass their check.
  if (!openConnect_ || !m_ProcessData.StoreAndCheck()) return;
  openConnect_();
}
