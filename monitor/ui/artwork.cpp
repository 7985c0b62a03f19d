/*
 * Paints the monitor's pictures with QPainter in logical coordinates, so they come out at whatever
 * size or pixel ratio the target has. paint_sky_face draws the sky view's disc, spokes and rings.
 * paint_badge draws the small sky tile with three satellite dots, which monitor_icon renders at
 * seven sizes and about_picture renders at one. port_lamp paints a separate lit dot. The two
 * paint_ functions save and restore the caller's painter, so the pen, brush and hints they set do
 * not leak out.
 */
#include <monitor/ui/artwork.h>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QLinearGradient>
#include <QtMath>

#include <monitor/logic/sky_geometry.h>

namespace merrow {
namespace {

QColor to_colour(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

}  // namespace

// The radius comes from the width alone, so the face is taken to be square. A 240-wide face gives
// radius 120, and its height is ignored.
void paint_sky_face(QPainter& p, const QRectF& face) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QPointF centre = face.center();
  const qreal radius = face.width() / 2.0;

  // Deep blue, lighter towards the zenith.
  QRadialGradient sky(centre, radius);
  sky.setColorAt(0.0, QColor(0x1F, 0x4E, 0x79));
  sky.setColorAt(0.75, QColor(0x13, 0x35, 0x57));
  sky.setColorAt(1.0, QColor(0x0C, 0x24, 0x3D));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawEllipse(centre, radius, radius);

  // Azimuth spokes every 30 degrees, fainter than the rings.
  p.setPen(QPen(QColor(255, 255, 255, 38), 1.0));
  for (int azimuth = 0; azimuth < 360; azimuth += 30) {
    // Turns a compass azimuth, clockwise from north, into a math angle. Azimuth 0 gives 90°,
    // pointing up, and 90 gives 0°, pointing right. The y term is negated because screen y grows
    // downward.
    const qreal a = qDegreesToRadians(90.0 - azimuth);
    p.drawLine(centre, centre + QPointF(radius * qCos(a), -radius * qSin(a)));
  }
  // Elevation rings at 60, 30 and 0 degrees.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 70), 1.0, Qt::DashLine));
  for (int elevation : {60, 30}) {
    // Elevation maps linearly onto the radius: 60 gives radius/3 and 30 gives 2·radius/3. The 0
    // ring is the solid outer circle drawn next.
    const qreal r = radius * (90 - elevation) / 90.0;
    p.drawEllipse(centre, r, r);
  }
  p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
  // The circle is inset by half its 1.5 pen width, so the stroke stays inside the gradient disc
  // instead of overhanging its edge.
  p.drawEllipse(centre, radius - 0.75, radius - 0.75);
  // Zenith mark.
  p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
  p.drawLine(centre + QPointF(-4, 0), centre + QPointF(4, 0));
  p.drawLine(centre + QPointF(0, -4), centre + QPointF(0, 4));

  // The ring labels and the compass letters are the sky view's: they are
  // placed around the satellites, which the face does not know.
  p.restore();
}

// Paints into the largest square centred in bounds. A 100×60 rectangle, for example, gives a 60
// square starting at x 20.
void paint_badge(QPainter& p, const QRectF& bounds) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal side = qMin(bounds.width(), bounds.height());
  const QRectF box(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);

  QLinearGradient tile(box.topLeft(), box.bottomRight());
  tile.setColorAt(0.0, QColor(0x2B, 0x5F, 0x8E));
  tile.setColorAt(1.0, QColor(0x10, 0x2A, 0x45));
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(box, side * 0.2, side * 0.2);

  const QPointF centre = box.center();
  const qreal r = side * 0.36;
  p.setBrush(Qt::NoBrush);
  // Pen widths grow with the side but never drop below 1 pixel. At side 16, 16/28 is under 1, so
  // the pen is 1.
  p.setPen(QPen(QColor(255, 255, 255, 200), qMax(1.0, side / 28.0)));
  p.drawEllipse(centre, r, r);
  p.setPen(QPen(QColor(255, 255, 255, 110), qMax(1.0, side / 40.0)));
  p.drawEllipse(centre, r * 0.55, r * 0.55);
  p.drawLine(centre - QPointF(r, 0), centre + QPointF(r, 0));
  p.drawLine(centre - QPointF(0, r), centre + QPointF(0, r));

  const struct {
    qreal dx, dy;
    Rgb rgb;
  } dots[] = {{-0.45, -0.55, kUsedRgb}, {0.55, -0.2, kTrackedRgb}, {0.1, 0.6, kNoSignalRgb}};
  const qreal dot = side * 0.085;
  for (const auto& d : dots) {
    p.setPen(QPen(Qt::white, qMax(1.0, side / 48.0)));
    p.setBrush(to_colour(d.rgb));
    p.drawEllipse(centre + QPointF(d.dx * r, d.dy * r), dot, dot);
  }
  p.restore();
}

QIcon monitor_icon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined. Filling with transparent keeps the corners outside
    // the rounded tile see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint_badge(p, QRectF(0, 0, size, size));
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The device-pixel ratio is set before painting, so drawing uses logical units. A size of 16 at
// ratio 1.5 makes a 24×24 pixmap.
QPixmap port_lamp(bool open, int size, qreal devicePixelRatio) {
  QPixmap pixmap(qRound(size * devicePixelRatio), qRound(size * devicePixelRatio));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor colour = open ? QColor(0x2E, 0xA0, 0x4F) : QColor(0xD0, 0x30, 0x30);
  // The gradient's centre sits up and left of the middle, so the lighter highlight falls
  // off-centre.
  QRadialGradient glow(QPointF(size * 0.4, size * 0.35), size * 0.6);
  glow.setColorAt(0.0, colour.lighter(150));
  glow.setColorAt(1.0, colour);
  p.setPen(QPen(colour.darker(130), 1.0));
  p.setBrush(glow);
  // The circle is inset 1 pixel on each side so its 1-pixel outline is not clipped at the pixmap
  // edge.
  p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  return pixmap;
}

QPixmap about_picture(int size, qreal devicePixelRatio) {
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The badge is painted at the logical size, and the ratio set above scales it to the pixmap's
  // device pixels.
  paint_badge(p, QRectF(0, 0, size, size));
  return pixmap;
}

}  // namespace merrow
