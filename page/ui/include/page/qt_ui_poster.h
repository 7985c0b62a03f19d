// The page's thread in Qt: a posted call is a queued invocation on an object of it.
#pragma once

#include <page/ui_poster.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace page {

class QtUiPoster : public IUiPoster {
 public:
  // context: an object of the window's thread; calls still pending when it
  // goes are dropped with it.
  explicit QtUiPoster(QObject* context);
  void Post(std::function<void()> call) override;

 private:
  // The calls themselves wait here, under a lock of our own: each queued
  // event takes the oldest, so the order is kept, and the hand-over from the
  // posting thread is plain to a race checker, which cannot see into Qt's
  // own event queue.
  struct Pending {
    std::mutex lock;
    std::deque<std::function<void()>> calls;
    void RunOldest();
  };
  QObject* context_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace page
