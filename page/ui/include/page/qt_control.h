// One widget of a page as the page logic sees it. What a call means depends
// on the widget's kind: text of an edit field, label or button, check state of
// a button, items and selection of a drop-down list. Only the widget's own
// thread calls it: work on the link's owner gets its values passed in.
#pragma once

#include <page/page_controls.h>

class QWidget;

namespace page {

class QtControl : public IControl {
 public:
  explicit QtControl(QWidget* widget) : widget_(widget) {}

  std::string Text() const override;
  void SetText(const std::string& text) override;
  int Checked() const override;
  void SetChecked(int checked) override;
  int Selection() const override;
  void SetSelection(int index) override;
  int Count() const override;
  std::string Item(int index) const override;
  void AddItem(const std::string& text) override;
  void DeleteItem(int index) override;
  bool Enabled() const override;
  void Enable(bool enabled) override;
  bool Visible() const override;
  void Show(bool visible) override;
  void Focus() override;

 private:
  QWidget* widget_;
};

}  // namespace page
