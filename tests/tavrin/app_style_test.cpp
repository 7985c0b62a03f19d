// The program's style: the group frame it draws sits where Fusion's own
// picture sits and in the same shade, and a combo box that asks for a list
// popup gets one while the others keep the style's way.
#include <app_style.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

struct Frame {
  int top = -1;       // first frame row, in the middle column
  int left = -1;      // first frame column, low in the box
  int lineGray = -1;  // the frame line's shade there
  int insideGray = -1;
  int windowGray = -1;
};

Frame FrameOf(QStyle* style, const QString& title) {
  QGroupBox box(title);
  box.setStyle(style);
  box.resize(220, 90);
  const QImage image = box.grab().toImage();
  Frame frame;
  frame.windowGray = qGray(image.pixel(image.width() - 3, 1));
  auto isLine = [&](int x, int y) { return qGray(image.pixel(x, y)) < frame.windowGray - 8; };
  const int column = image.width() / 2 + 40;  // right of the title
  for (int y = 0; y < image.height() && frame.top < 0; ++y)
    if (isLine(column, y)) frame.top = y;
  const int row = image.height() - 15;
  for (int x = 0; x < image.width() && frame.left < 0; ++x)
    if (isLine(x, row)) frame.left = x;
  if (frame.left >= 0) frame.lineGray = qGray(image.pixel(frame.left, row));
  frame.insideGray = qGray(image.pixel(image.width() / 2, row));
  return frame;
}

}  // namespace

class AppStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void groupFrameIsDrawnWhereAndAsFusionDrawsIt() {
    for (const QString& title : {QStringLiteral("Device Name"), QString()}) {
      std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
      QVERIFY(fusion);
      AppStyle ours(QStringLiteral("fusion"));
      const Frame theirs = FrameOf(fusion.get(), title);
      const Frame drawn = FrameOf(&ours, title);
      QVERIFY2(theirs.top > 0 && theirs.left >= 0, "Fusion's frame not found");
      QVERIFY2(drawn.top > 0 && drawn.left >= 0, "no frame drawn");
      QVERIFY2(std::abs(drawn.top - theirs.top) <= 1,
               qPrintable(QString("frame top %1, Fusion's %2").arg(drawn.top).arg(theirs.top)));
      QVERIFY(std::abs(drawn.left - theirs.left) <= 1);
      QVERIFY(std::abs(drawn.lineGray - theirs.lineGray) <= 16);
      QVERIFY(std::abs(drawn.insideGray - theirs.insideGray) <= 4);
    }
  }

  void listPopupOnlyWhereAsked() {
    AppStyle ours(QStringLiteral("fusion"));
    QComboBox asked;
    QComboBox plain;
    AppStyle::UseListPopup(&asked);
    QCOMPARE(ours.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &asked, nullptr), 0);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QCOMPARE(ours.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &plain, nullptr),
             fusion->styleHint(QStyle::SH_ComboBox_Popup, nullptr, &plain));
  }

  void installingTwiceKeepsOneWrapper() {
    AppStyle::Install();
    QStyle* first = QApplication::style();
    QVERIFY(dynamic_cast<AppStyle*>(first));
    AppStyle::Install();
    QCOMPARE(QApplication::style(), first);
  }
};

QTEST_MAIN(AppStyleTest)
#include "app_style_test.moc"
