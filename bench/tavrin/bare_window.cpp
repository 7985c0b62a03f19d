// The baseline of the start-up benchmark: the smallest Qt Widgets window,
// reporting its first paint the way tavrin does with ORLETTA_BENCH=1.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>

#include <cstdio>

namespace {

QElapsedTimer g_clock;

class Window : public QLabel {
 public:
  Window() : QLabel(QStringLiteral("Orletta")) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    std::printf("tavrin: first paint %lld ms\n", static_cast<long long>(g_clock.elapsed()));
    std::fflush(stdout);
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  g_clock.start();
  QApplication application(argc, argv);
  Window window;
  window.show();
  return application.exec();
}
