#include <monitor/ui/sky_view.h>

#include <algorithm>

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPainter>

#include <monitor/ui/artwork.h>
#include <monitor/logic/sky_geometry.h>

namespace merrow {
namespace {

const QColor kPanel(0x16, 0x1D, 0x27);
// Opaque colours blended beforehand: a translucent pen has the painter draw
// its stroke through a mask, on threads of its own, at every update.
const QColor kSatelliteRingColour(233, 234, 235);  // white at 90 % over the sky
const QColor kBarLineColour(59, 64, 73);           // white at 16 % over the panel
constexpr int kZoomIntervalMs = 15;
// Room between a satellite's disc and a ring label's centre.
constexpr int kRingLabelClearance = 8;

QColor to_colour(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

}  // namespace

SkyView::SkyView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setToolTip(tr("Satellites in view, north up: green used in the fix, blue tracked, red without signal"));
  zoomTimer_.setInterval(kZoomIntervalMs);
  connect(&zoomTimer_, &QTimer::timeout, this, &SkyView::advance_zoom);
  setFixedSize(sizeHint());
}

QSize SkyView::sizeHint() const {
  return QSize(static_cast<int>(kBufferWidth * scale_), static_cast<int>(buffer_height() * scale_));
}

void SkyView::invalidate() {
  bufferStale_ = true;
  update();
}

void SkyView::set_model(const FixModel& model) {
  if (model == model_) return;
  model_ = model;
  invalidate();
}

void SkyView::set_bars_visible(bool visible) {
  if (visible == barsVisible_) return;
  barsVisible_ = visible;
  setFixedSize(sizeHint());
  invalidate();
}

void SkyView::set_scale(double scale) {
  scale = scale > 0 ? scale : 1.0;
  if (scale == scale_) return;
  scale_ = scale;
  setFixedSize(sizeHint());
  invalidate();
}

void SkyView::start_zoom() {
  zoomStep_ = 1;
  zoomTimer_.start();
  invalidate();
}

void SkyView::advance_zoom() {
  if (++zoomStep_ > kZoomSteps) {
    zoomStep_ = 0;
    zoomTimer_.stop();
  }
  invalidate();
}

void SkyView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The panel's corners take the window's colour.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) invalidate();
}

const QPixmap& SkyView::face(qreal pixelScale) const {
  if (face_.isNull() || facePixelScale_ != pixelScale) {
    // Never fewer pixels than the face's own size: a smaller view draws the
    // face scaled down rather than a pixmap with a ratio below one.
    const qreal ratio = std::max<qreal>(pixelScale, 1.0);
    const int pixels = qRound(kFaceSize * ratio);
    face_ = QPixmap(pixels, pixels);
    face_.setDevicePixelRatio(ratio);
    face_.fill(Qt::transparent);
    QPainter p(&face_);
    paint_sky_face(p, QRectF(0, 0, kFaceSize, kFaceSize));
    facePixelScale_ = pixelScale;
  }
  return face_;
}

const QPixmap& SkyView::small_face(qreal pixelScale) const {
  if (smallFace_.isNull() || smallFacePixelScale_ != pixelScale) {
    const int pixels = std::max(1, qRound(kFaceSize * pixelScale));
    QPixmap full = face(pixelScale);
    full.setDevicePixelRatio(1.0);
    smallFace_ = full.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    smallFacePixelScale_ = pixelScale;
  }
  return smallFace_;
}

void SkyView::paintEvent(QPaintEvent*) {
  // The buffer is drawn again only when what it shows or its size changed;
  // any other repaint (an exposure, the window's own) copies it as it is.
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (bufferStale_ || buffer_.size() != pixels || buffer_.devicePixelRatio() != ratio) {
    if (buffer_.size() != pixels) buffer_ = QPixmap(pixels);
    buffer_.setDevicePixelRatio(ratio);
    QPainter p(&buffer_);
    p.scale(scale_, scale_);
    if (zooming())
      paint_zoom_step(p, scale_ * ratio);
    else
      paint_buffer(p, scale_ * ratio);
    bufferStale_ = false;
    ++bufferPaints_;
  }
  QPainter(this).drawPixmap(0, 0, buffer_);
}

QImage SkyView::render_buffer() const {
  QImage image(kBufferWidth, buffer_height(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  paint_buffer(p, 1.0);
  return image;
}

void SkyView::paint_panel(QPainter& p) const {
  p.fillRect(QRect(0, 0, kBufferWidth, buffer_height()), palette().color(QPalette::Window));
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(kPanel);
  p.drawRoundedRect(QRectF(0, 0, kBufferWidth, buffer_height()), 8, 8);
  p.restore();
}

void SkyView::paint_zoom_step(QPainter& p, qreal pixelScale) const {
  paint_panel(p);
  const qreal side = std::min<qreal>(kFaceSize, kFaceSize / 20.0 * zoomStep_);
  const QPointF centre(kFaceLeft + kFaceSize / 2.0, kFaceTop + kFaceSize / 2.0);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawPixmap(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), face(pixelScale),
               QRectF(face(pixelScale).rect()));
}

void SkyView::paint_buffer(QPainter& p, qreal pixelScale) const {
  paint_panel(p);
  const QPixmap& pixels = face(pixelScale);
  if (pixels.devicePixelRatio() == pixelScale) {
    // Pixel for pixel: a plain copy. Asked for a smooth draw into a
    // rectangle instead, the painter filters the face like a scaled picture,
    // on threads of its own, at every update of the sky.
    p.drawPixmap(QPointF(kFaceLeft, kFaceTop), pixels);
  } else {
    // Smaller than its own size (the compact view): a copy scaled once, put
    // down pixel for pixel in the buffer's own pixels.
    p.save();
    const qreal ratio = p.device()->devicePixelRatioF();
    p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    p.drawPixmap(QPointF(qRound(kFaceLeft * pixelScale), qRound(kFaceTop * pixelScale)), small_face(pixelScale));
    p.restore();
  }
  paint_compass_letters(p);
  if (barsVisible_) paint_bars(p);
  paint_satellites(p);
  paint_ring_labels(p);
}

void SkyView::paint_compass_letters(QPainter& p) const {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  QFont bold = p.font();
  bold.setPixelSize(12);
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(QColor(255, 255, 255, 200));
  const QPointF centre(kFaceLeft + kFaceSize / 2.0, kFaceTop + kFaceSize / 2.0);
  const struct {
    const char* text;
    QPointF direction;
  } letters[] = {{"N", {0, -1}}, {"E", {1, 0}}, {"S", {0, 1}}, {"W", {-1, 0}}};
  for (const auto& letter : letters) {
    const QPointF at = centre + letter.direction * kLetterRadius;
    p.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter, QString::fromLatin1(letter.text));
  }
  p.restore();
}

// Drawn last, on the diagonal that satellites leave free, with a dark halo
// that keeps them legible should a satellite still come close.
void SkyView::paint_ring_labels(QPainter& p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QFont small = p.font();
  small.setPixelSize(9);
  const int azimuth = ring_label_azimuth(model_, kFaceSize, kSatelliteRadius, kRingLabelClearance);
  for (int elevation : kRingLabelElevations) {
    const SkyPoint at = sky_point(elevation, azimuth, kFaceSize, kFaceSize);
    const QString text = QString::number(elevation) + QChar(0x00B0);
    const qreal width = QFontMetricsF(small).horizontalAdvance(text);
    QPainterPath path;
    path.addText(QPointF(kFaceLeft + at.x - width / 2, kFaceTop + at.y + 3), small, text);
    p.strokePath(path, QPen(QColor(0x0C, 0x24, 0x3D, 220), 3.0));
    p.fillPath(path, QColor(255, 255, 255, 170));
  }
  p.restore();
}

void SkyView::paint_satellites(QPainter& p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  for (const SatelliteInView& satellite : model_.inView) {
    if (!drawn_in_sky(satellite)) continue;
    const SkyPoint at = sky_point(satellite.elevation, satellite.azimuth, kFaceSize, kFaceSize);
    const QPointF centre = buffer_point(at.x, at.y);
    p.setPen(QPen(kSatelliteRingColour, 1.5));
    p.setBrush(to_colour(satellite_rgb(satellite_colour(model_, satellite))));
    p.drawEllipse(centre, kSatelliteRadius, kSatelliteRadius);
    p.setPen(Qt::white);
    const QRectF box(centre.x() - kSatelliteRadius, centre.y() - kSatelliteRadius, 2 * kSatelliteRadius,
                     2 * kSatelliteRadius);
    p.drawText(box, Qt::AlignCenter, QString::number(satellite.prn));
  }
  p.restore();
}

int SkyView::bar_left(int slot) {
  const BarLayout bars;
  const int span = (kSlotCount - 1) * bars.pitch + bars.width;
  return (kBufferWidth - span) / 2 + slot * bars.pitch;
}

void SkyView::paint_bars(QPainter& p) const {
  p.save();
  const BarLayout bars;
  QFont font = p.font();
  font.setPixelSize(10);
  p.setFont(font);
  p.setPen(QPen(kBarLineColour, 1.0));
  p.drawLine(QPointF(bar_left(0), kBarBaseline + 0.5), QPointF(bar_left(kSlotCount - 1) + bars.width, kBarBaseline + 0.5));
  for (size_t i = 0; i < model_.inView.size(); ++i) {
    const SatelliteInView& satellite = model_.inView[i];
    if (!drawn_in_sky(satellite)) continue;
    const int x = bar_left(static_cast<int>(i));
    const int height = std::min<int>(satellite.signal, kMaxBarHeight);
    p.fillRect(QRect(x, kBarBaseline + 1, bars.width, 15), Qt::black);
    p.fillRect(QRect(x, kBarBaseline - height, bars.width, height),
               to_colour(satellite_rgb(satellite_colour(model_, satellite))));
    p.setPen(Qt::white);
    p.drawText(QRect(x - 2, kBarBaseline + 1, bars.width + 4, 15), Qt::AlignCenter,
               QString::number(satellite.prn));
    p.drawText(QRect(x - 2, kBarBaseline - 15, bars.width + 4, 14), Qt::AlignCenter,
               QString::number(satellite.signal));
  }
  p.restore();
}

}  // namespace merrow
