// A call made on another thread (a link job reading the page it was started
// from) runs on the thread that owns the widget, and the caller waits for it.
// On the widget's own thread it runs at once.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>

namespace page {

template <typename Call>
auto OnUiThread(QObject* owner, Call call) -> decltype(call()) {
  using Result = decltype(call());
  if (QThread::currentThread() == owner->thread()) return call();
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(owner, call, Qt::BlockingQueuedConnection);
  } else {
    Result result{};
    QMetaObject::invokeMethod(owner, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

}  // namespace page
