// The three views (full, compact with signal bars, raw lines) and the
// button that is About in two of them and Pause in the third.
#include <monitor/ui/monitor_window.h>

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <monitor/ui/about_dialog.h>
#include <monitor/ui/sky_view.h>
#include <monitor/ui/value_panel.h>

namespace merrow {
namespace {

constexpr double kCompactSkyScale = 0.75;

}  // namespace

void MonitorWindow::switch_view() {
  view_ = (view_ + 1) % kViewCount;
  apply_view();
  fullRedraw_ = true;
  if (view_ == kCompactView) compactPanel_->show_values(display_, previousBinary_, true);
  if (view_ != kRawView) skyView_->start_zoom();
  shownTtff_ = -1;
}

void MonitorWindow::apply_view() {
  skyView_->setVisible(view_ != kRawView);
  skyView_->set_bars_visible(view_ == kCompactView);
  // The compact view is the smaller window: its sky, with the bars below,
  // is drawn smaller than the full view's.
  skyView_->set_scale(view_ == kCompactView ? scale_ * kCompactSkyScale : scale_);
  panels_->setCurrentIndex(view_);
  // The window takes the size of the panel shown, not of the largest one.
  for (int i = 0; i < panels_->count(); ++i)
    panels_->widget(i)->setSizePolicy(i == view_ ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                      i == view_ ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  // Room for a whole line of 82 characters, only while the lines are shown.
  rawLines_->setMinimumSize(view_ == kRawView ? QSize(QFontMetrics(rawLines_->font()).horizontalAdvance(QString(84, 'M')),
                                                      QFontMetrics(rawLines_->font()).lineSpacing() * 21)
                                              : QSize(0, 0));
  panels_->updateGeometry();
  if (view_ == kRawView) {
    aboutButton_->setText(paused_ ? tr("Continue") : tr("Pause"));
    refresh_raw_lines();
  } else {
    aboutButton_->setText(tr("About"));
  }
}

void MonitorWindow::refresh_raw_lines() {
  const std::vector<std::string> lines = link_.line_history();
  QStringList items;
  for (const std::string& line : lines) items << QString::fromLatin1(line.data(), static_cast<int>(line.size()));
  QStringList shown;
  for (int i = 0; i < rawLines_->count(); ++i) shown << rawLines_->item(i)->text();
  if (shown == items) return;
  rawLines_->clear();
  rawLines_->addItems(items);
  rawLines_->scrollToBottom();
}

void MonitorWindow::about_clicked() {
  if (view_ != kRawView) {
    open_about();
    return;
  }
  paused_ = !paused_;
  aboutButton_->setText(paused_ ? tr("Continue") : tr("Pause"));
}

void MonitorWindow::open_about() {
  AboutDialog about(this);
  about.exec();
}

}  // namespace merrow
