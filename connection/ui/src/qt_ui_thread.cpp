/*
 * Runs each posted call later, on the context object's thread, through Qt's event queue.
 */
#include <connection/qt_ui_thread.h>

#include <QMetaObject>
#include <QObject>

namespace connection {

void QtUiThread::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(context_, std::move(call), Qt::QueuedConnection);
}

}  // namespace connection
