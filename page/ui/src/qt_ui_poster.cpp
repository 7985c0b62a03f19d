#include <page/qt_ui_poster.h>

#include <QMetaObject>

namespace page {

void PostedCalls::Add(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(std::move(call));
  }
  // One invocation per call: a call that opens a modal box lets the next
  // ones run inside it, as queued calls always did.
  QMetaObject::invokeMethod(this, "RunOldest", Qt::QueuedConnection);
}

void PostedCalls::RunOldest() {
  std::function<void()> call;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (calls_.empty()) return;
    call = std::move(calls_.front());
    calls_.pop_front();
  }
  call();
}

void QtUiPoster::Post(std::function<void()> call) { calls_->Add(std::move(call)); }

}  // namespace page
