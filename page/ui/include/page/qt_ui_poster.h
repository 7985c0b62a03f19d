// The page's thread in Qt: a posted call is a queued invocation on an object of it.
#pragma once

#include <page/ui_poster.h>

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace page {

// The calls themselves wait here, under a lock of our own: each queued
// invocation takes the oldest, so the order is kept, and the hand-over from
// the posting thread is plain to a race checker, which cannot see into Qt's
// own event queue. Posting creates nothing the window's thread then reads
// but the call under that lock.
class PostedCalls : public QObject {
  Q_OBJECT
 public:
  explicit PostedCalls(QObject* context) : QObject(context) {}
  void Add(std::function<void()> call);

 public slots:
  void RunOldest();

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> calls_;
};

class QtUiPoster : public IUiPoster {
 public:
  // context: an object of the window's thread; calls still pending when it
  // goes are dropped with it.
  explicit QtUiPoster(QObject* context) : calls_(new PostedCalls(context)) {}
  void Post(std::function<void()> call) override;

 private:
  PostedCalls* calls_;  // a child of the context
};

}  // namespace page
