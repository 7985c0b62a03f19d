// The window's thread for the link jobs: a completion is a queued call on it.
#pragma once

#include <connection/link_jobs.h>

class QObject;

namespace connection {

class QtUiThread : public IUiThread {
 public:
  // context: an object of the window's thread that outlives the jobs.
  explicit QtUiThread(QObject* context) : context_(context) {}
  void Post(std::function<void()> call) override;

 private:
  QObject* context_;
};

}  // namespace connection
