// A dialog's controls for the logic: the widgets of a settings::QtPage, and
// a progress bar whose text is its position (0..100).
#pragma once

#include <settings/qt_page.h>

#include <QProgressBar>

#include <memory>

namespace datalog {

// Shows a QProgressBar to the logic as a control: its text is the bar's value in decimal, while
// the check, selection and list calls do nothing.
class ProgressControl : public page::IControl {
 public:
  explicit ProgressControl(QProgressBar* bar) : bar_(bar) {}
  std::string Text() const override { return std::to_string(bar_->value()); }
  void SetText(const std::string& text) override {
    bool ok = false;
    // Text that is not a whole number leaves the bar as it is: "42" sets 42, but "42%" changes
    // nothing. QProgressBar also ignores values outside its range.
    const int value = QString::fromStdString(text).toInt(&ok);
    if (ok) bar_->setValue(value);
  }
  int Checked() const override { return 0; }
  void SetChecked(int) override {}
  int Selection() const override { return -1; }
  void SetSelection(int) override {}
  int Count() const override { return 0; }
  std::string Item(int) const override { return {}; }
  void AddItem(const std::string&) override {}
  void DeleteItem(int) override {}
  bool Enabled() const override { return bar_->isEnabled(); }
  void Enable(bool enabled) override { bar_->setEnabled(enabled); }
  bool Visible() const override { return !bar_->isHidden(); }
  void Show(bool visible) override { bar_->setVisible(visible); }
  void Focus() override { bar_->setFocus(); }

 private:
  QProgressBar* bar_;
};

class ProgressPage : public page::IPage {
 public:
  ProgressPage(settings::QtPage* page, int progressId, QProgressBar* bar)
      : page_(page), progressId_(progressId), progress_(bar) {
    // Gives the bar the name "id" followed by the id, for example "id7" for id 7.
    bar->setObjectName(QStringLiteral("id%1").arg(progressId));
  }
  // Only progressId is answered here; every other id goes to the wrapped page.
  page::IControl* Control(int id) override { return id == progressId_ ? &progress_ : page_->Control(id); }
  page::IMessages& Messages() override { return page_->Messages(); }

 private:
  settings::QtPage* page_;
  int progressId_;
  ProgressControl progress_;
};

}  // namespace datalog
