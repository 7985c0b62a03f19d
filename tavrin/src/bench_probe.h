// With ORLETTA_BENCH=1 the program reports, one line each on standard output,
// when its window first painted and when a second start brought it to the
// front. The start-up benchmark and the single-instance test read them.
#pragma once

#include <QObject>

class QWidget;

class BenchProbe : public QObject {
 public:
  explicit BenchProbe(QWidget* window);

  // Call first thing in main(): the time the report counts from.
  static void MarkStart();
  static bool Enabled();
  // Prints "tavrin: <what>" when enabled.
  static void Note(const char* what);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool painted_ = false;
};
