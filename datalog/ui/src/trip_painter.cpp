/*
 * Paints a TripScene in layers: first the background, then the boxes, the lines, the marks and
 * last the texts, so each layer covers the ones before it. The painter's state is saved before and
 * restored after, so the caller's pen, brush and hints stay as they were.
 */
#include <datalog/trip_painter.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace datalog {
namespace {

QColor Colour(Rgb c) { return QColor(c.r, c.g, c.b); }

void PaintMark(QPainter& p, const SceneMark& mark) {
  const QPointF at(mark.at.x, mark.at.y);
  // The white outline serves the start and end marks; the speeding mark sets its own pen.
  p.setPen(QPen(Qt::white, 1.5));
  switch (mark.kind) {
    case MarkKind::kSpeeding: {
      p.setPen(QPen(QColor(120, 40, 0), 0.8));
      p.setBrush(QColor(255, 140, 0));
      // A triangle pointing up, 7 pixels wide and 6.5 high around the point.
      const QPolygonF triangle{at + QPointF(0, -4), at + QPointF(3.5, 2.5), at + QPointF(-3.5, 2.5)};
      p.drawPolygon(triangle);
      break;
    }
    case MarkKind::kStart:
      p.setBrush(QColor(30, 150, 50));
      // A circle of radius 6 around the point.
      p.drawEllipse(at, 6, 6);
      break;
    case MarkKind::kEnd:
      p.setBrush(QColor(200, 30, 30));
      // An 11 by 11 square centred on the point.
      p.drawRect(QRectF(at.x() - 5.5, at.y() - 5.5, 11, 11));
      break;
  }
}

void PaintText(QPainter& p, const SceneText& t) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // The size is rounded to whole pixels, at least 1: 11.6 gives 12, and 0.2 gives 1.
  font.setPixelSize(std::max(1, static_cast<int>(t.size + 0.5)));
  font.setBold(t.bold);
  p.setFont(font);
  p.setPen(Colour(t.colour));
  const QString text = QString::fromStdString(t.text);
  double x = t.at.x;
  if (t.align != TextAlign::kLeft) {
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // Centred text moves left by half its width and right-aligned text by all of it; y is the
    // baseline.
    x -= t.align == TextAlign::kCentre ? width / 2 : width;
  }
  p.drawText(QPointF(x, t.at.y), text);
}

}  // namespace

void PaintTripScene(QPainter& p, const TripScene& scene) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.fillRect(QRectF(0, 0, scene.width, scene.height), Colour(scene.background));
  for (const SceneBox& b : scene.boxes) {
    p.setPen(b.stroked ? QPen(Colour(b.stroke), 1) : QPen(Qt::NoPen));
    p.setBrush(b.filled ? QBrush(Colour(b.fill)) : QBrush(Qt::NoBrush));
    p.drawRect(QRectF(b.x, b.y, b.width, b.height));
  }
  // Without a brush the polylines are drawn as strokes only, not filled.
  p.setBrush(Qt::NoBrush);
  QPolygonF polyline;
  for (const SceneLine& line : scene.lines) {
    QPen pen(Colour(line.colour), line.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // One polygon is reused for every line, emptied before each one.
    polyline.clear();
    polyline.reserve(static_cast<qsizetype>(line.points.size()));
    for (const ScenePoint& point : line.points) polyline.append(QPointF(point.x, point.y));
    p.drawPolyline(polyline);
  }
  for (const SceneMark& mark : scene.marks) PaintMark(p, mark);
  for (const SceneText& text : scene.texts) PaintText(p, text);
  p.restore();
}

}  // namespace datalog
