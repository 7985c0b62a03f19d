/*
 * Builds the Download page: its widgets go into a settings::QtPage under CDownload's ids, while
 * the progress bar is served through a ProgressControl, both behind the nested Page that the
 * CDownload logic reads. CDownload is made last, after the poster and the WriteLogDialog it takes
 * by reference, and is then created with the page. The buttons and the file name edit forward to
 * it, tracing failures. WriteLogDialog is a modal note that has no close button, which the logic
 * shows and hides. LetGo hands the release on to the logic, also from the destructor.
 */
#include <datalog/download_page.h>
#include <page/child_signals.h>

#include "progress_page.h"

#include <datalog/download_texts.h>
#include <page/message_boxes.h>
#include <page/qt_ui_poster.h>
#include <settings/page_logic.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

namespace datalog {
namespace {

using settings::TraceFailure;

// Runs a logic text through Tr and gives it as a QString.
QString QtText(const char* text) { return QString::fromStdString(Tr(text)); }

}  // namespace

// The page's controls: the settings pages' Qt controls, and the progress bar.
class CDownloadData::Page : public IPage {
 public:
  explicit Page(QWidget* window) : qt(window) {}
  IControl* Control(int id) override {
    // progress is null until the constructor sets it, so the progress id yields null before that.
    if (id == CDownload::kIdProgress) return progress.get();
    return qt.Control(id);
  }
  page::IMessages& Messages() override { return qt.Messages(); }
  settings::QtPage qt;
  std::unique_ptr<ProgressControl> progress;
  // Kept so that ControlWidget can return the bar itself.
  QProgressBar* bar = nullptr;
};

WriteLogDialog::WriteLogDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("writeLogDialog"));
  setWindowTitle(QtText(kTextWaitTitle));
  // Without the close and help buttons the user cannot dismiss the note; only Close() hides it.
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QtText(kTextWaiting)));
  // Fixed at its natural size, but at least 240 by 80.
  setFixedSize(sizeHint().expandedTo(QSize(240, 80)));
}

void WriteLogDialog::Show() { show(); }

// Hidden, not deleted, so the same dialog serves every Show.
void WriteLogDialog::Close() { hide(); }

CDownloadData::CDownloadData(connection::CConnectionManager& manager, QWidget* parent)
    : QWidget(parent), page_(std::make_unique<Page>(this)), poster_(std::make_unique<page::QtUiPoster>(this)) {
  page::InstallQtTranslator();
  setWindowTitle(tr("Download"));
  setObjectName(QStringLiteral("downloadData"));
  using D = CDownload;
  auto& qt = page_->qt;
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;

  auto* mode = new QComboBox;
  grid->addWidget(new QLabel(tr("Mode:")), 0, 0);
  grid->addWidget(mode, 0, 1, 1, 2);
  qt.Add(D::kIdMode, mode);

  auto* fileName = new QLineEdit;
  auto* browse = new QPushButton(QStringLiteral("..."));
  browse->setFixedWidth(32);
  grid->addWidget(new QLabel(tr("File Name:")), 1, 0);
  grid->addWidget(fileName, 1, 1);
  grid->addWidget(browse, 1, 2);
  qt.Add(D::kIdFileName, fileName);
  qt.Add(D::kIdBrowse, browse);

  auto* bar = new QProgressBar;
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  // Named "id" followed by the progress id.
  bar->setObjectName(QStringLiteral("id%1").arg(D::kIdProgress));
  auto* percent = new QLabel(QStringLiteral("0 %"));
  grid->addWidget(new QLabel(tr("Progress:")), 2, 0);
  grid->addWidget(bar, 2, 1);
  grid->addWidget(percent, 2, 2);
  page_->bar = bar;
  // Must be set before Create below, since Page::Control hands it to the logic.
  page_->progress = std::make_unique<ProgressControl>(bar);
  qt.Add(D::kIdPercent, percent);
  // Records per second and the time left of a running transfer.
  auto* pace = new QLabel;
  grid->addWidget(pace, 2, 3);
  qt.Add(D::kIdPace, pace);

  auto* recorded = new QLabel;  // blank until the receiver is asked
  auto* remaining = new QLabel;
  grid->addWidget(new QLabel(tr("Recorded Number:")), 3, 0);
  grid->addWidget(recorded, 3, 1);
  grid->addWidget(new QLabel(tr("Remaining Space:")), 4, 0);
  grid->addWidget(remaining, 4, 1);
  qt.Add(D::kIdRecorded, recorded);
  qt.Add(D::kIdRemaining, remaining);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto* processAfter = new QCheckBox(QtText(kTextProcessAfter));
  layout->addWidget(processAfter);
  qt.Add(D::kIdProcessAfter, processAfter);

  auto* buttons = new QHBoxLayout;
  auto* start = new QPushButton(tr("Start"));
  auto* stop = new QPushButton(tr("Stop"));
  buttons->addStretch();
  buttons->addWidget(start);
  buttons->addWidget(stop);
  layout->addLayout(buttons);
  layout->addStretch();
  qt.Add(D::kIdStart, start);
  qt.Add(D::kIdStop, stop);

  // wait_ and poster_ must exist before CDownload, which keeps references to them.
  wait_ = new WriteLogDialog(this);
  m_Download = std::make_unique<CDownload>(manager, *poster_, *wait_);
  TraceFailure(m_Download->Create(page_.get()), "m_Download.Create");

  connect(browse, &QPushButton::clicked, this, [this] {
    // The save dialog's answer goes to the logic as it is, an empty string when cancelled.
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.txt"));
    TraceFailure(m_Download->ChooseSavedFileName(chosen.toStdString()),
                 "m_Download.ChooseSavedFileName");
  });
  connect(fileName, &QLineEdit::editingFinished, this, [this, fileName] {
    TraceFailure(m_Download->SetFileName(fileName->text().toStdString()), "m_Download.SetFileName");
  });
  connect(start, &QPushButton::clicked, this,
          [this] { TraceFailure(m_Download->StartDownload(), "m_Download.StartDownload"); });
  // Stop's result is not traced.
  connect(stop, &QPushButton::clicked, this, [this] { m_Download->Stop(); });
}

CDownloadData::~CDownloadData() {
  page::CutChildSignals(this);
  // The logic is let go after the children's signals are cut.
  LetGo();
}

void CDownloadData::Activate() { TraceFailure(m_Download->UpdateUI(), "m_Download.UpdateUI"); }

bool CDownloadData::CanLeave() { return m_Download->CanLeavePage(); }

void CDownloadData::LetGo() {
  // Does nothing when there is no logic.
  if (m_Download) m_Download->LetGo();
}

void CDownloadData::SetShowProcessingPage(std::function<bool()> show) {
  m_Download->SetShowProcessingPage(std::move(show));
}

QWidget* CDownloadData::ControlWidget(int id) const {
  if (id == CDownload::kIdProgress) return page_->bar;
  return page_->qt.Widget(id);
}

}  // namespace datalog
