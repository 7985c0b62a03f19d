// "TTFF Test" at the end of a test: that it has ended, its runs and failures,
// the fastest, median, 95th percentile and slowest time to first fix, a
// histogram of the runs, and the full paths of the log and of the CSV of the
// runs. Shown without stopping the window, which goes on showing the receiver.
#pragma once

#include <QDialog>

#include <monitor/logic/ttff_test.h>

class QGridLayout;
class QLabel;

namespace merrow {

class TtffSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TtffSummaryDialog(const TtffResult& result, QWidget* parent = nullptr);

 private:
  // A row of caption and value, the value found by its name.
  void add_figure(QGridLayout* grid, const QString& caption, const QString& value, const char* name);
  // A line naming a file by its full path, which the user can select and copy.
  QLabel* file_line(const QString& text, const char* name);
};

}  // namespace merrow
