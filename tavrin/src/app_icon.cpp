#include "app_icon.h"

#include <QDir>
#include <QImageReader>

namespace {

// Read as PNG by name: a reader left to find the format itself would load
// every image plugin to ask each whether it knows the file.
QPixmap ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace

QIcon TavrinIcon() {
  // Every size the build rendered; QIcon picks the nearest for each use.
  QIcon icon;
  const QDir folder(QStringLiteral(":/tavrin"));
  // No name filter: matching one would compile a regular expression.
  for (const QString& name : folder.entryList(QDir::Files)) {
    if (!name.startsWith(QLatin1String("tavrin-")) || !name.endsWith(QLatin1String(".png"))) continue;
    const QPixmap pixmap = ReadPng(folder.filePath(name));
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap TavrinPicture(int size) { return ReadPng(QStringLiteral(":/tavrin/tavrin-%1.png").arg(size)); }
