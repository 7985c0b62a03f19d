// Stands for a page whose features come later: the sheet constructs it and
// may show it, and it says so.
#pragma once

#include "sheet_page.h"

class PlaceholderPage : public SheetPage {
  Q_OBJECT

 public:
  PlaceholderPage(const QString& name, const QString& title, QWidget* parent = nullptr);
};
