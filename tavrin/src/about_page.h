// The "About" page: build date, a notice line and the program's version.
#pragma once

#include "sheet_page.h"

namespace connection {
class CConnectionManager;
}
class QLabel;

class CAbout : public SheetPage {
  Q_OBJECT

 public:
  explicit CAbout(const connection::CConnectionManager& manager, QWidget* parent = nullptr);

  static QString BuildDateText();

 protected:
  void OnInitDialog() override;

 private:
  const connection::CConnectionManager& manager_;
  QLabel* buildDate_;
  QLabel* notice_;
  QLabel* version_;
};
