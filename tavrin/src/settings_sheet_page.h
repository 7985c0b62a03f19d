// Puts a receiver settings page on the sheet. The settings pages are plain
// widgets with an Activate(); the sheet activates SheetPages, so this holds
// one and passes the activation on. Their message boxes go through the
// program's own boxes, so that tests answer them as they answer the others.
#pragma once

#include "sheet_page.h"

#include <settings/page_controls.h>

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

// The settings pages' questions and messages, shown by the program's boxes.
class SettingsMessages : public settings::IMessages {
 public:
  explicit SettingsMessages(QWidget* parent) : parent_(parent) {}
  void Show(const std::string& text) override;
  bool Ask(const std::string& text) override;

 private:
  QWidget* parent_;
};
