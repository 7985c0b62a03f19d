// The page's thread in Qt: a posted call is a queued invocation on an object of it.
#pragma once

#include <page/ui_poster.h>

class QObject;

namespace page {

class QtUiPoster : public IUiPoster {
 public:
  // context: an object of the window's thread that outlives the jobs.
  explicit QtUiPoster(QObject* context) : context_(context) {}
  void Post(std::function<void()> call) override;

 private:
  QObject* context_;
};

}  // namespace page
