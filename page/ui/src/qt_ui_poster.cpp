#include <page/qt_ui_poster.h>

#include <QMetaObject>
#include <QObject>

namespace page {

QtUiPoster::QtUiPoster(QObject* context) : context_(context), pending_(std::make_shared<Pending>()) {}

void QtUiPoster::Post(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> hold(pending_->lock);
    pending_->calls.push_back(std::move(call));
  }
  // One event per call: a call that opens a modal box lets the next ones run
  // inside it, as queued calls always did.
  QMetaObject::invokeMethod(context_, [pending = pending_] { pending->RunOldest(); }, Qt::QueuedConnection);
}

void QtUiPoster::Pending::RunOldest() {
  std::function<void()> call;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (calls.empty()) return;
    call = std::move(calls.front());
    calls.pop_front();
  }
  call();
}

}  // namespace page
