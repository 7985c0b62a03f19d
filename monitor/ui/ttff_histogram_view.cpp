#include <monitor/ui/ttff_histogram_view.h>

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

namespace merrow {
namespace {

const QColor kBar(0x40, 0x8A, 0x5E);     // the sky view's "used in the fix" green
const QColor kFailed(0xC0, 0x39, 0x2B);  // red, as a satellite without signal
constexpr int kMargin = 6;
constexpr int kGap = 4;
// A few runs make a few bars, not a few walls.
constexpr int kWidestSlot = 56;

}  // namespace

TtffHistogramView::TtffHistogramView(QWidget* parent) : QWidget(parent) {
  setObjectName("histogram");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TtffHistogramView::set_runs(std::vector<HistogramBin> bins, int failures) {
  bins_ = std::move(bins);
  failures_ = failures;
  update();
}

QSize TtffHistogramView::sizeHint() const { return QSize(380, 10 * fontMetrics().height()); }

void TtffHistogramView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QFontMetrics metrics = fontMetrics();
  const int text = metrics.height();
  const int columns = static_cast<int>(bins_.size()) + (failures_ > 0 ? 1 : 0);
  if (columns == 0) {
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(rect(), Qt::AlignCenter, tr("No run ended."));
    return;
  }
  int highest = failures_;
  for (const HistogramBin& bin : bins_) highest = std::max(highest, bin.count);
  highest = std::max(highest, 1);

  // Counts above the bars, the bins' first seconds below them.
  const int top = kMargin + text;
  const int baseline = height() - kMargin - text - 2;
  const int usable = std::max(1, baseline - top);
  const int slot = std::clamp((width() - 2 * kMargin) / columns, 8, kWidestSlot);
  const QColor ink = palette().color(QPalette::WindowText);
  const int left = (width() - slot * columns) / 2;  // the bars centred
  p.setPen(QPen(palette().color(QPalette::Mid), 1));
  p.drawLine(left, baseline, left + slot * columns, baseline);

  auto column = [&](int index, int count, const QColor& colour, const QString& label) {
    const int x = left + index * slot;
    const int h = count * usable / highest;
    if (h > 0) p.fillRect(QRect(x + kGap / 2, baseline - h, slot - kGap, h), colour);
    p.setPen(ink);
    if (count > 0)
      p.drawText(QRect(x, baseline - h - text, slot, text), Qt::AlignHCenter | Qt::AlignBottom, QString::number(count));
    p.drawText(QRect(x - slot / 2, baseline + 2, slot * 2, text), Qt::AlignHCenter | Qt::AlignTop,
               metrics.elidedText(label, Qt::ElideRight, slot * 2));
  };
  // "30-39": the whole seconds a bar counts. A label under every bar only
  // while they do not run into each other.
  auto range = [](const HistogramBin& bin) {
    return bin.to - bin.from == 1 ? QString::number(bin.from)
                                  : QString("%1\u2013%2").arg(bin.from).arg(bin.to - 1);
  };
  int labelWidth = 0;
  for (const HistogramBin& bin : bins_) labelWidth = std::max(labelWidth, metrics.horizontalAdvance(range(bin)) + 6);
  const int every = std::max(1, (labelWidth + slot - 1) / slot);
  for (size_t i = 0; i < bins_.size(); ++i) {
    const bool labelled = i % static_cast<size_t>(every) == 0;
    column(static_cast<int>(i), bins_[i].count, kBar, labelled ? range(bins_[i]) : QString());
  }
  if (failures_ > 0) column(static_cast<int>(bins_.size()), failures_, kFailed, tr("failed"));
}

}  // namespace merrow
