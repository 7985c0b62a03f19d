#include <page/qt_ui_poster.h>

#include <QMetaObject>
#include <QObject>

namespace page {

void QtUiPoster::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(context_, std::move(call), Qt::QueuedConnection);
}

}  // namespace page
