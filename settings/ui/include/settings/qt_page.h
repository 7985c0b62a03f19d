// The window side of the settings page pattern in Qt: a page's widgets
// registered under their dialog ids, seen by the page logic as controls, the
// page's message boxes, and the range check of a numeric field as it loses
// the focus.
#pragma once

#include <settings/page_controls.h>

#include <QObject>

#include <map>
#include <memory>

class QWidget;

namespace settings {

class CPageLogic;

class QtPage : public QObject, public IPage {
  Q_OBJECT

 public:
  // window: the page or dialog, parent of the message boxes.
  explicit QtPage(QWidget* window);
  ~QtPage() override;

  // Enters the widget under its dialog id and names it "id<id>".
  void Add(int id, QWidget* widget);
  QWidget* Widget(int id) const;

  IControl* Control(int id) override;
  IMessages& Messages() override;

  // From now on each range field of the logic is checked as it loses the
  // focus; a refused value brings the range message and the focus back.
  void WatchRangeFields(CPageLogic& logic);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::map<int, std::unique_ptr<IControl>> controls_;
  std::map<int, QWidget*> widgets_;
  std::map<QObject*, int> rangeFieldIds_;
  CPageLogic* watchedLogic_ = nullptr;
  bool checking_ = false;  // the range message itself takes the focus away
  std::unique_ptr<IMessages> boxes_;
};

// Replaces the message boxes of every settings page (tests answer them this
// way); nullptr restores the real boxes. The caller keeps ownership.
void SetPageMessages(IMessages* messages);

}  // namespace settings
