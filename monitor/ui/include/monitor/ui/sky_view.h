// The sky view: the satellites in view on the sky face, north up and east
// right, and in the compact view their signal bars below it. Painted through
// one kept off-screen buffer, drawn again only when the satellites, the
// view, the size or the zoom changed; the face is painted once and kept.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <monitor/fix_model.h>

namespace merrow {

class SkyView : public QWidget {
  Q_OBJECT

 public:
  // Buffer layout before the scale. The face is kFaceSize square; room is
  // left around it for a satellite on the horizon, drawn whole, and beyond
  // it for the compass letters, so that no satellite ever covers one.
  static constexpr int kFaceSize = 240;
  static constexpr int kFaceLeft = 30;
  static constexpr int kFaceTop = 30;
  static constexpr int kBufferWidth = kFaceSize + 2 * kFaceLeft;
  static constexpr int kSkyHeight = kFaceTop + kFaceSize + 30;
  // The compass letters' centres lie this far from the face's centre.
  static constexpr int kLetterRadius = kFaceSize / 2 + 20;
  // Signal bars: the baseline sits 60 pixels below the sky part; a bar is
  // never taller than the strip, whatever level the receiver reports.
  static constexpr int kBarBaseline = kSkyHeight + 60;
  static constexpr int kMaxBarHeight = 56;
  static constexpr int kBarsHeight = kBarBaseline - kSkyHeight + 20;
  static constexpr int kSatelliteRadius = 10;
  static constexpr int kZoomSteps = 22;

  explicit SkyView(QWidget* parent = nullptr);

  void set_model(const FixModel& model);
  void set_bars_visible(bool visible);
  bool bars_visible() const { return barsVisible_; }
  // 1.25 for large dialog fonts, else 1.
  void set_scale(double scale);
  double scale() const { return scale_; }
  // The face grows onto the screen in kZoomSteps steps before the full draw.
  void start_zoom();
  bool zooming() const { return zoomStep_ > 0; }

  // The buffer as one paint draws it, before the scale.
  QImage render_buffer() const;
  // How often the kept buffer was drawn.
  int buffer_paints() const { return bufferPaints_; }
  // The left edge of slot i's signal bar in the buffer; the twelve bars are
  // centred under the face.
  static int bar_left(int slot);
  // Where a face point lands in the buffer.
  static QPoint buffer_point(int faceX, int faceY) { return {kFaceLeft + faceX, kFaceTop + faceY}; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int buffer_height() const { return kSkyHeight + (barsVisible_ ? kBarsHeight : 0); }
  const QPixmap& face(qreal pixelScale) const;
  // The face below its own size (pixelScale < 1), scaled once, in pixels.
  const QPixmap& small_face(qreal pixelScale) const;
  void paint_panel(QPainter& p) const;
  void paint_buffer(QPainter& p, qreal pixelScale) const;
  void paint_zoom_step(QPainter& p, qreal pixelScale) const;
  void paint_satellites(QPainter& p) const;
  void paint_compass_letters(QPainter& p) const;
  void paint_ring_labels(QPainter& p) const;
  void paint_bars(QPainter& p) const;
  void advance_zoom();
  // The buffer is drawn again at the next paint.
  void invalidate();

  FixModel model_{};
  bool barsVisible_ = false;
  double scale_ = 1.0;
  int zoomStep_ = 0;
  QTimer zoomTimer_;
  QPixmap buffer_;
  bool bufferStale_ = true;
  int bufferPaints_ = 0;
  mutable QPixmap face_;
  mutable qreal facePixelScale_ = 0;
  mutable QPixmap smallFace_;
  mutable qreal smallFacePixelScale_ = 0;
};

}  // namespace merrow
