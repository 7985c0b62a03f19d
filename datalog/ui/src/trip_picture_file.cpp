/*
 * Chooses a picture format from a file's extension and writes a TripScene to that file as SVG or
 * PNG, drawing it with PaintTripScene. SVG output streams through a QSvgGenerator into a QFile
 * opened beforehand. PNG output is first drawn into an in-memory RGB32 image and then saved. Every
 * failure returns false and puts a message in *error.
 */
#include <datalog/trip_picture_file.h>

#include <datalog/trip_painter.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace datalog {

// Only the lower-cased part after the last '/' is tested, so "dir/Trip.SVG" gives kSvg. The size
// check rejects a bare ".png" with nothing before the dot. Without a slash, lastIndexOf gives -1
// and mid(0) keeps the whole name. On false, *type is left untouched.
bool PictureTypeForFile(const std::string& path, PictureType* type) {
  const QString name = QString::fromStdString(path).toLower();
  const auto slash = name.lastIndexOf(QLatin1Char('/'));
  const QString base = name.mid(slash + 1);
  if (base.endsWith(QLatin1String(".svg")) && base.size() > 4) *type = PictureType::kSvg;
  else if (base.endsWith(QLatin1String(".png")) && base.size() > 4) *type = PictureType::kPng;
  else return false;
  return true;
}

bool WriteTripPicture(const TripScene& scene, const std::string& path, PictureType type, std::string* error) {
  const QString file = QString::fromStdString(path);
  if (type == PictureType::kSvg) {
    // The generator reports no write error of its own: open the file first.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      *error = out.errorString().toStdString();
      return false;
    }
    {
      // The inner scope ends the painter and the generator before the file's error state and flush
      // are checked below.
      QSvgGenerator svg;
      svg.setOutputDevice(&out);
      svg.setSize(QSize(scene.width, scene.height));
      // A view box equal to the size maps scene coordinates one to one onto SVG units.
      svg.setViewBox(QRectF(0, 0, scene.width, scene.height));
      svg.setTitle(QStringLiteral("Trip"));
      QPainter painter;
      if (!painter.begin(&svg)) {
        *error = "cannot draw the SVG picture";
        return false;
      }
      PaintTripScene(painter, scene);
      painter.end();
    }
    if (out.error() != QFileDevice::NoError || !out.flush()) {
      *error = out.errorString().toStdString();
      return false;
    }
    out.close();
    return true;
  }
  // A null image here means the allocation failed, and that is reported before any file is created
  // or truncated.
  QImage image(scene.width, scene.height, QImage::Format_RGB32);
  if (image.isNull()) {
    *error = "not enough memory for the picture";
    return false;
  }
  {
    // The painter is scoped so painting has ended before the image is saved.
    QPainter painter(&image);
    PaintTripScene(painter, scene);
  }
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *error = out.errorString().toStdString();
    return false;
  }
  if (!image.save(&out, "PNG") || !out.flush()) {
    *error = out.errorString().toStdString().empty() ? "cannot write the PNG picture" : out.errorString().toStdString();
    return false;
  }
  out.close();
  // A write error that only shows when the file is closed still turns the result into false.
  return out.error() == QFileDevice::NoError;
}

}  // namespace datalog
