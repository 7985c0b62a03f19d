/*
 * Places the content widget edge to edge in a page with the given object name. Each activation
 * reaches the stored callback through OnSetActive.
 */
#include "settings_sheet_page.h"

#include <QVBoxLayout>

SettingsSheetPage::SettingsSheetPage(const QString& name, QWidget* content,
                                     std::function<void()> activate, QWidget* parent)
    : SheetPage(parent), activate_(std::move(activate)) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
}
