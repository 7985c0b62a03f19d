// The program's start and end: language, single instance, the main sheet.
#pragma once

#include "single_instance.h"

#include <QObject>
#include <QTranslator>

#include <memory>

namespace connection {
class CConnectionManager;
}
class CMainDlg;

class TavrinApplication : public QObject {
  Q_OBJECT

 public:
  explicit TavrinApplication(connection::CConnectionManager& manager);
  ~TavrinApplication() override;

  // False: another instance runs (it came to the front); end at once.
  bool InitInstance();
  // Deletes the sheet.
  void ExitInstance();

  CMainDlg* Sheet() const { return sheet_.get(); }

 private:
  void LoadLanguageLibrary();

  connection::CConnectionManager& manager_;
  QTranslator translator_;
  QTranslator libraryTranslator_;
  SingleInstance instance_;
  std::unique_ptr<CMainDlg> sheet_;
};
