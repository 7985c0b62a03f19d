#include "app_icon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

QIcon TavrinIcon() {
  // Every size the build rendered; QIcon picks the nearest for each use. Read
  // as PNG by name: a reader left to find the format itself would load every
  // image plugin to ask each whether it knows the file.
  QIcon icon;
  const QDir folder(QStringLiteral(":/tavrin"));
  // No name filter: matching one would compile a regular expression.
  for (const QString& name : folder.entryList(QDir::Files)) {
    if (!name.startsWith(QLatin1String("tavrin-")) || !name.endsWith(QLatin1String(".png"))) continue;
    QImageReader reader(folder.filePath(name), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}
