/*
 * Reports a finished TTFF test from a TtffResult: the reset type, run and failure counts, then the
 * fix-time figures with a histogram, or one line saying why there are none. Next come the log and
 * CSV paths, or a sentence saying each could not be written. add_figure appends caption and value
 * pairs to a two-column grid, and file_line makes the wrapped, selectable path labels. OK is the
 * only button and accepts.
 */
#include <monitor/ui/ttff_summary_dialog.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <monitor/logic/ttff_statistics.h>
#include <monitor/ui/ttff_histogram_view.h>

namespace merrow {
namespace {

// The reset types in the order of ResetType, as the TTFF Test Configuration
// dialog names them.
constexpr const char* reset_names[] = {QT_TRANSLATE_NOOP("merrow::TtffSummaryDialog", "Cold Start"),
                                       QT_TRANSLATE_NOOP("merrow::TtffSummaryDialog", "Warm Start"),
                                       QT_TRANSLATE_NOOP("merrow::TtffSummaryDialog", "Hot Start"),
                                       QT_TRANSLATE_NOOP("merrow::TtffSummaryDialog", "BBRam test")};

}  // namespace

TtffSummaryDialog::TtffSummaryDialog(const TtffResult& result, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("TTFF Test"));
  const TtffSummary& s = result.summary;

  auto* heading = new QLabel(tr("The TTFF test has ended."), this);
  heading->setObjectName("ended");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  auto* counts = new QGridLayout;
  counts->setHorizontalSpacing(14);
  counts->setColumnStretch(2, 1);
  // result.type cast to int indexes reset_names. The strings were marked in this class's context,
  // so tr finds their translations here.
  add_figure(counts, tr("Reset:"), tr(reset_names[static_cast<int>(result.type)]), "reset");
  add_figure(counts, tr("Runs:"), QString::number(s.runs), "runs");
  add_figure(counts, tr("Failed (no fix):"), QString::number(s.failures), "failures");
  layout->addLayout(counts);

  // A set minimum is taken to mean at least one run had a fix; median, percentile and maximum are
  // read under the same test.
  if (s.minimum) {
    auto* times = new QGroupBox(tr("Time to first fix of the runs with a fix"), this);
    auto* timesLayout = new QVBoxLayout(times);
    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(14);
    figures->setColumnStretch(2, 1);
    // Captures this only to reach tr; e.g. 42 gives "42 s".
    auto seconds = [this](int value) { return tr("%1 s").arg(value); };
    add_figure(figures, tr("Minimum:"), seconds(*s.minimum), "minimum");
    add_figure(figures, tr("Median:"), seconds(*s.median), "median");
    add_figure(figures, tr("95th percentile:"), seconds(*s.percentile95), "percentile95");
    add_figure(figures, tr("Maximum:"), seconds(*s.maximum), "maximum");
    timesLayout->addLayout(figures);
    auto* note = new QLabel(tr("Median and percentile by nearest rank: each is the time of one run, and 95 % of "
                               "the runs with a fix had it within the 95th percentile."),
                            times);
    note->setWordWrap(true);
    timesLayout->addWidget(note);
    timesLayout->addWidget(new QLabel(tr("Runs by seconds to first fix:"), times));
    auto* histogram = new TtffHistogramView(times);
    // ttff_histogram bins the per-run times. Passing the failures makes the view add a red
    // "failed" column whenever it is above zero.
    histogram->set_runs(ttff_histogram(result.ttffs), s.failures);
    timesLayout->addWidget(histogram);
    layout->addWidget(times);
  } else if (s.runs > 0) {
    layout->addWidget(new QLabel(tr("No run got a fix."), this));
  } else {
    // No run ended at all.
    layout->addWidget(new QLabel(tr("It was stopped before its first run ended."), this));
  }
  // Native separators show backslashes on Windows.
  const QString log = QDir::toNativeSeparators(QString::fromStdString(result.logPath));
  const QString csv = QDir::toNativeSeparators(QString::fromStdString(result.csvPath));
  // logWritten chooses between the path and the sentence naming the failure; csvWritten does the
  // same below.
  layout->addWidget(file_line(result.logWritten ? tr("Log: %1").arg(log) : tr("The log %1 could not be written.").arg(log),
                              "logPath"));
  layout->addWidget(file_line(result.csvWritten ? tr("Runs as CSV: %1").arg(csv)
                                                : tr("The CSV file %1 could not be written.").arg(csv),
                              "csvPath"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The row comes from the widgets already in the grid. Each call adds two, so after three figures
// count() is 6 and the next pair goes to row 3. This holds only while the grid contains nothing
// but these pairs.
void TtffSummaryDialog::add_figure(QGridLayout* grid, const QString& caption, const QString& value, const char* name) {
  const int row = grid->count() / 2;  // two widgets a row
  grid->addWidget(new QLabel(caption, this), row, 0);
  auto* label = new QLabel(value, this);
  label->setObjectName(name);
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  grid->addWidget(label, row, 1);
}

QLabel* TtffSummaryDialog::file_line(const QString& text, const char* name) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  // Selectable by mouse so the user can copy a path.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  return label;
}

}  // namespace merrow
