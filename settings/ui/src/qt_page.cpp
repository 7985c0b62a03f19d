/*
 * Extends page::QtPage so that, after WatchRangeFields, a focus-out from any of the logic's range
 * fields makes the logic validate that field by id.
 */
#include <settings/qt_page.h>

#include <settings/page_logic.h>
#include <settings/texts.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace settings {
QtPage::QtPage(QWidget* window) : page::QtPage(window) {}

void QtPage::WatchRangeFields(PageLogic& logic) {
  watchedLogic_ = &logic;
  for (const RangeField& field : logic.RangeFields()) {
    if (QWidget* widget = Widget(field.id)) {
      // The map is keyed by widget, so eventFilter can turn the watched object back into its field
      // id.
      rangeFieldIds_[widget] = field.id;
      widget->installEventFilter(this);
    }
  }
}

bool QtPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watchedLogic_ && !checking_) {
    auto found = rangeFieldIds_.find(watched);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Leaving the window (another program, a message box) is not leaving
    // the field.
    if (found != rangeFieldIds_.end() && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      // checking_ blocks re-entry: if ValidateField moves focus, the FocusOut that this causes is
      // ignored and the field is not validated again.
      checking_ = true;
      watchedLogic_->ValidateField(found->second);
      checking_ = false;
    }
  }
  // The event is never consumed, so the field still gets its normal focus-out handling.
  return QObject::eventFilter(watched, event);
}

}  // namespace settings
