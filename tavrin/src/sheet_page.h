// A page of the main sheet. Like a property page it is initialised the first
// time it is shown, and told each time it becomes the active page.
#pragma once

#include <QWidget>

class SheetPage : public QWidget {
  Q_OBJECT

 public:
  explicit SheetPage(QWidget* parent = nullptr) : QWidget(parent) {}

  // Called by the sheet whenever the page becomes (or is again) the active one.
  void Activate() {
    if (!initialised_) {
      initialised_ = true;
      OnInitDialog();
    }
    OnSetActive();
  }
  bool Initialised() const { return initialised_; }

 protected:
  virtual void OnInitDialog() {}
  virtual void OnSetActive() {}

 private:
  bool initialised_ = false;
};
