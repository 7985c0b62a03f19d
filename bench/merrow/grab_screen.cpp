// grab_screen: saves the X screen (or one rectangle of it) as a PNG, for the
// monitor's screenshots under Xvfb. With no rectangle it keeps the part of
// the screen that is not the plain root background.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

QRect content_rect(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? image.rect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: grab_screen OUT.png [X Y W H]\n");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1;
  QImage image = screen->grabWindow(0).toImage();
  const QRect area = argc == 6 ? QRect(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]))
                               : content_rect(image);
  return image.copy(area).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
