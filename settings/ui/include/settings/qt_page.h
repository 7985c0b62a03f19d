// The window side of the settings page pattern in Qt: the page contracts on
// widgets (page::QtPage) and the range check of a numeric field as it
// loses the focus.
#pragma once

#include <page/qt_page.h>
#include <page/page_controls.h>

#include <map>

class QWidget;

namespace settings {

class PageLogic;

class QtPage : public page::QtPage {
  Q_OBJECT

 public:
  explicit QtPage(QWidget* window);

  // From now on each range field of the logic is checked as it loses the
  // focus; a refused value brings the range message and the focus back.
  void WatchRangeFields(PageLogic& logic);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::map<QObject*, int> rangeFieldIds_;
  PageLogic* watchedLogic_ = nullptr;
  bool checking_ = false;  // the range message itself takes the focus away
};

}  // namespace settings
