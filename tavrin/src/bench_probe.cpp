/*
 * Times the program's start-up to the first paint of its window. MarkStart starts a single shared
 * clock, and a probe on the window reads it once, at the first Paint event, then stops watching.
 * Output happens only when the environment switch is on.
 */
#include "bench_probe.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The clock is invalid until MarkStart runs, and a paint before that reports -1 ms.
QElapsedTimer& Clock() {
  static QElapsedTimer clock;
  return clock;
}

}  // namespace

BenchProbe::BenchProbe(QWidget* window) {
  if (Enabled() && window) window->installEventFilter(this);
}

void BenchProbe::MarkStart() { Clock().start(); }

bool BenchProbe::Enabled() {
  const char* value = std::getenv("ORLETTA_BENCH");
  return value && std::strcmp(value, "1") == 0;
}

void BenchProbe::Note(const char* what) {
  if (!Enabled()) return;
  std::printf("tavrin: %s\n", what);
  std::fflush(stdout);
}

// The filter returns false so that the paint still goes on, and it removes itself so that only the
// first paint is reported.
bool BenchProbe::eventFilter(QObject* watched, QEvent* event) {
  if (!painted_ && event->type() == QEvent::Paint) {
    painted_ = true;
    const qint64 ms = Clock().isValid() ? Clock().elapsed() : -1;
    std::printf("tavrin: first paint %lld ms\n", static_cast<long long>(ms));
    std::fflush(stdout);
    watched->removeEventFilter(this);
  }
  return false;
}
