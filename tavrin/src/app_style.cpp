#include "app_style.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

namespace {

constexpr char kListPopupProperty[] = "tavrinListPopup";
// Fusion's spacing between a group box's title and its frame.
constexpr int kTitleGap = 3;

}  // namespace

AppStyle::AppStyle(const QString& baseName)
    : QProxyStyle(baseName),
      overFusion_(baseName.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

void AppStyle::Install() {
  QStyle* current = QApplication::style();
  if (dynamic_cast<AppStyle*>(current)) return;
  QApplication::setStyle(new AppStyle(current ? current->name() : QString()));
}

void AppStyle::UseListPopup(QComboBox* box) { box->setProperty(kListPopupProperty, true); }

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* answer) const {
  if (hint == SH_ComboBox_Popup && widget && widget->property(kListPopupProperty).toBool()) return 0;
  return QProxyStyle::styleHint(hint, option, widget, answer);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  if (element != PE_FrameGroupBox || !overFusion_) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // The frame starts below the title, as Fusion places it: just the gap when
  // the box has neither title nor check box.
  int top = kTitleGap;
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  if (!box || box->isCheckable() || !box->title().isEmpty())
    top += qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height());
  const QRectF frame = QRectF(option->rect.adjusted(0, top, 0, 0)).adjusted(0.5, 0.5, -0.5, -0.5);
  // Translucent black over the window colour, like the picture: a faint
  // shade inside, a light line round it, on any palette.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QColor(0, 0, 0, 25));
  painter->setBrush(QColor(0, 0, 0, 3));
  painter->drawRoundedRect(frame, 2, 2);
  painter->restore();
}
