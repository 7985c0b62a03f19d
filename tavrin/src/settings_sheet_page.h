// Puts a receiver settings page on the sheet. The settings pages are plain
// widgets with an Activate(); the sheet activates SheetPages, so this holds
// one and passes the activation on.
#pragma once

#include "sheet_page.h"

#include <functional>

class SettingsSheetPage : public SheetPage {
  Q_OBJECT

 public:
  SettingsSheetPage(const QString& name, QWidget* content, std::function<void()> activate,
                    QWidget* parent = nullptr);

 protected:
  void OnSetActive() override { activate_(); }

 private:
  std::function<void()> activate_;
};
