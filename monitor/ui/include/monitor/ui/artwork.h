// The monitor's pictures, painted as vectors so that they stay sharp at any
// scale: the face of the sky view, the window icon and the about picture.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace merrow {

// Rings at elevations 0, 30 and 60, spokes every 30 degrees of azimuth and
// the compass letters, inside face (elevation 0 touches its edge).
void paint_sky_face(QPainter& painter, const QRectF& face);

// A sky disc with three satellites in the view's colours.
void paint_badge(QPainter& painter, const QRectF& bounds);
QIcon monitor_icon();
// A small round lamp: green while the port is open, red while it is off.
QPixmap port_lamp(bool open, int size, qreal devicePixelRatio);
QPixmap about_picture(int size, qreal devicePixelRatio);

}  // namespace merrow
