#include <monitor/ui/ttff_summary_dialog.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <monitor/logic/ttff_statistics.h>
#include <monitor/ui/ttff_histogram_view.h>

namespace merrow {
namespace {

QLabel* value_label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

}  // namespace

TtffSummaryDialog::TtffSummaryDialog(const TtffResult& result, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("TTFF Test"));
  const TtffSummary& s = result.summary;

  auto* heading = new QLabel(tr("The TTFF test has ended."), this);
  heading->setObjectName("ended");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* figures = new QGridLayout;
  figures->setHorizontalSpacing(14);
  int row = 0;
  auto add = [&](const QString& caption, const QString& value, const char* name) {
    figures->addWidget(new QLabel(caption, this), row, 0);
    figures->addWidget(value_label(value, name, this), row, 1);
    ++row;
  };
  auto seconds = [this](int value) { return tr("%1 s").arg(value); };
  add(tr("Runs:"), QString::number(s.runs), "runs");
  add(tr("Failures:"), QString::number(s.failures), "failures");
  if (s.minimum) {
    figures->addWidget(new QLabel(tr("Time to first fix of the runs with a fix:"), this), row++, 0, 1, 3);
    add(tr("Minimum:"), seconds(*s.minimum), "minimum");
    add(tr("Median:"), seconds(*s.median), "median");
    add(tr("95th percentile:"), seconds(*s.percentile95), "percentile95");
    add(tr("Maximum:"), seconds(*s.maximum), "maximum");
  }
  figures->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(figures);
  if (s.minimum) {
    auto* note = new QLabel(tr("Median and percentile by nearest rank: each is the time of one run, and 95 % of "
                               "the runs with a fix had it within the 95th percentile."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* histogram = new TtffHistogramView(this);
    histogram->set_runs(ttff_histogram(result.ttffs), s.failures);
    layout->addWidget(new QLabel(tr("Runs by seconds to first fix:"), this));
    layout->addWidget(histogram);
  } else if (s.runs > 0) {
    layout->addWidget(new QLabel(tr("No run got a fix."), this));
  } else {
    layout->addWidget(new QLabel(tr("It was stopped before its first run ended."), this));
  }
  const QString log = QDir::toNativeSeparators(QString::fromStdString(result.logPath));
  const QString csv = QDir::toNativeSeparators(QString::fromStdString(result.csvPath));
  layout->addWidget(file_line(result.logWritten ? tr("Log: %1").arg(log) : tr("The log %1 could not be written.").arg(log),
                              "logPath"));
  layout->addWidget(file_line(result.csvWritten ? tr("Runs as CSV: %1").arg(csv)
                                                : tr("The CSV file %1 could not be written.").arg(csv),
                              "csvPath"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel* TtffSummaryDialog::file_line(const QString& text, const char* name) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  return label;
}

}  // namespace merrow
