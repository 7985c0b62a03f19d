// The window side of the page contracts in Qt: a page's widgets registered
// under their dialog ids, seen by the page logic as controls, and the
// program's message boxes parented to the page.
#pragma once

#include <page/page_controls.h>

#include <QObject>

#include <map>
#include <memory>

class QWidget;

namespace page {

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

 protected:
  QWidget* Window() const { return window_; }

 private:
  QWidget* window_;
  std::map<int, std::unique_ptr<IControl>> controls_;
  std::map<int, QWidget*> widgets_;
  std::unique_ptr<IMessages> boxes_;
};

}  // namespace page
