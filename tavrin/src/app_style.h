// tavrin's adjustments to the desktop's style, as one proxy over it:
// - Under Fusion, group boxes get their frame drawn rather than read from
//   the style's picture. Fusion reads that picture through an image reader
//   that loads and asks every image plugin installed (SVG, JPEG, GIF, ICO and
//   what they link) before it settles on PNG: most of a megabyte to draw the
//   first page. Drawn here to the same shape and shade.
// - A combo box that asks for it opens its list as a plain list popup, a set
//   number of rows that scroll, where a style would open the whole list
//   around the current entry. Said through the style, not a style sheet,
//   whose machinery alone costs a megabyte at start.
#pragma once

#include <QProxyStyle>

class QComboBox;

class AppStyle : public QProxyStyle {
 public:
  // Wraps the application's style; again is a no-op.
  static void Install();
  static void UseListPopup(QComboBox* box);

  // Over the style of that name (as QStyleFactory knows it).
  explicit AppStyle(const QString& baseName);

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

 private:
  bool overFusion_;
};
