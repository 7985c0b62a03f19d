// Renders the program's SVG icon to PNG files at build time, so that the
// program shows its icon without loading the SVG plugins at start.
//   tavrin_render_icon SOURCE.svg OUTPUT_FOLDER SIZE...
// Writes OUTPUT_FOLDER/tavrin-SIZE.png for each size.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: tavrin_render_icon SOURCE.svg OUTPUT_FOLDER SIZE...\n");
    return 2;
  }
  const QDir out(args[2]);
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "tavrin_render_icon: cannot make %s\n", qPrintable(args[2]));
    return 1;
  }
  for (qsizetype i = 3; i < args.size(); ++i) {
    bool number = false;
    const int size = args[i].toInt(&number);
    if (!number || size < 8 || size > 1024) {
      std::fprintf(stderr, "tavrin_render_icon: bad size %s\n", qPrintable(args[i]));
      return 2;
    }
    QImageReader reader(args[1]);
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    const QString target = out.filePath(QStringLiteral("tavrin-%1.png").arg(size));
    if (image.isNull() || !image.save(target, "PNG")) {
      std::fprintf(stderr, "tavrin_render_icon: %s: %s\n", qPrintable(args[1]), qPrintable(reader.errorString()));
      return 1;
    }
  }
  return 0;
}
