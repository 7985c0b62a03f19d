// The main sheet "Orletta": the program's one window, a tab per page. It
// constructs all eight pages and shows five; the other three stay hidden
// until their features are offered.
#pragma once

#include "password_dialog.h"
#include "settings_sheet_page.h"

#include <page/message_boxes.h>
#include <page/qt_ui_poster.h>

#include <QWidget>

namespace connection {
class CConnectionManager;
}
class CAbout;
class CManualConnect;
class CNavigationParameters;
class CPowerManager;
class CDataLoggerParameters;
class ConnectingDialog;
class QTabWidget;
class SheetPage;
namespace datalog {
class CDownloadData;
}

class CMainDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CMainDlg(connection::CConnectionManager& manager, QWidget* parent = nullptr);
  ~CMainDlg() override;

  // Dialog initialisation: the manager's Init (registry settings, version
  // text) first, then the first page.
  void OnInitDialog();
  // A second start asked for this window.
  void BringToFront();
  // While a click's link job runs the pages are greyed and the cursor busy.
  bool ShowsBusy() const;
  // Puts the Datalog, Download and Processing pages on sheets made from now
  // on, whatever the registry says ("--datalog-pages").
  static void ShowDatalogPages();
  bool DatalogPagesAdded() const { return datalogPagesAdded_; }
  datalog::CDownloadData* DownloadPage() const { return download_; }

  QTabWidget* Tabs() const { return tabs_; }
  CManualConnect* ConnectionPage() const { return m_ManualConnect; }
  CAbout* AboutPage() const { return m_About; }
  ConnectingDialog* Connecting() const { return connectingDialog_; }
  // The Processing page, shown after a download when "Process Data After
  // Download" is ticked.
  SheetPage* ProcessingPage() const { return m_DataProcess; }
  // All eight pages, the shown ones first.
  QList<SheetPage*> Pages() const;

 protected:
  // Holds the user's page changes back while a download runs.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddPage(SheetPage* page, const QString& title);
  void KeepHidden(SheetPage* page);
  void ActivateCurrentPage();
  void ShowBusy(bool busy);
  // A page change. While a download runs none comes from the user (see
  // eventFilter); one made by the program is taken back before anything is
  // drawn.
  void OnCurrentChanged(int index);
  // The Download page holds the sheet while its download runs.
  bool PageHeld() const;
  // Whether the event would turn the sheet to another page: a click on
  // another tab, the wheel over the tabs, the keys that change tabs.
  bool TurnsPage(QObject* watched, QEvent* event) const;
  void HookManager();
  void UnhookManager();

  connection::CConnectionManager& manager_;
  QTabWidget* tabs_;

  CManualConnect* m_ManualConnect;
  SheetPage* m_NavigationParameters;
  SheetPage* m_PowerManager;
  SheetPage* m_Configuration;
  CAbout* m_About;
  SheetPage* m_DataLoggerParameters;
  SheetPage* m_DownloadData;
  SheetPage* m_DataProcess;

  // The settings pages inside their sheet pages, for the manager's loaders.
  CNavigationParameters* navigation_;
  CPowerManager* power_;
  CDataLoggerParameters* datalog_;
  datalog::CDownloadData* download_;
  bool datalogPagesAdded_ = false;
  int currentIndex_ = 0;
  bool revertingPage_ = false;

  ConnectingDialog* connectingDialog_;
  PasswordPrompt passwordPrompt_;
  page::QtMessages managerMessages_;
  page::QtUiPoster uiThread_;
  bool refreshWhenIdle_ = false;
};
