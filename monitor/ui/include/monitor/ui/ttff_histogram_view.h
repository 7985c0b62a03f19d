// The times to first fix of a finished TTFF test as a bar chart: one bar per
// bin of seconds, its count above it, and the failed runs as a red bar of
// their own at the right.
#pragma once

#include <vector>

#include <QWidget>

#include <monitor/logic/ttff_statistics.h>

namespace merrow {

class TtffHistogramView : public QWidget {
  Q_OBJECT

 public:
  explicit TtffHistogramView(QWidget* parent = nullptr);

  void set_runs(std::vector<HistogramBin> bins, int failures);
  const std::vector<HistogramBin>& bins() const { return bins_; }
  int failures() const { return failures_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<HistogramBin> bins_;
  int failures_ = 0;
};

}  // namespace merrow
