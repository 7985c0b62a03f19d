#include "main_sheet.h"

#include "about_page.h"
#include "bench_probe.h"
#include "connecting_dialog.h"
#include "manual_connect_page.h"
#include "settings_sheet_page.h"

#include <datalog/connect_to_map_dialog.h>
#include <datalog/datalog_pages.h>
#include <settings/settings_pages.h>

#include <connection/connection_manager.h>
#include <datalog/download_page.h>
#include <datalog/sheet_option.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

bool g_showDatalogPages = false;

// A receiver settings page on the sheet, activated with its tab.
template <class Page>
SheetPage* Host(const char* name, Page* page, QWidget* parent) {
  return new SettingsSheetPage(QString::fromLatin1(name), page, [page] { page->Activate(); },
                               parent);
}

}  // namespace

CMainDlg::CMainDlg(connection::CConnectionManager& manager, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      manager_(manager),
      tabs_(new QTabWidget(this)),
      passwordPrompt_(this),
      managerMessages_(this),
      uiThread_(this) {
  setObjectName(QStringLiteral("mainSheet"));
  setWindowTitle(QStringLiteral("Orletta"));

  // The eight pages; the datalog three join the sheet only when asked for.
  navigation_ = new CNavigationParameters(manager_);
  power_ = new CPowerManager(manager_);
  auto* configuration = new CConfiguration(manager_);
  datalog_ = new CDataLoggerParameters(manager_);
  m_ManualConnect = new CManualConnect(manager_, this);
  m_NavigationParameters = Host("navigationPage", navigation_, this);
  m_PowerManager = Host("modePage", power_, this);
  m_Configuration = Host("configurationPage", configuration, this);
  m_About = new CAbout(manager_, this);
  m_DataLoggerParameters = Host("datalogPage", datalog_, this);
  download_ = new datalog::CDownloadData(manager_);
  m_DownloadData = Host("downloadPage", download_, this);
  auto* processing = new CDataProcess(manager_);
  processing->SetConnectHandler(
      [this, processing] { datalog::OpenConnectToMapDialog(manager_, processing); });
  m_DataProcess = Host("processingPage", processing, this);

  AddPage(m_ManualConnect, tr("Connection"));
  AddPage(m_NavigationParameters, tr("Navigation"));
  AddPage(m_PowerManager, tr("Mode"));
  AddPage(m_Configuration, tr("Configuration"));
  // The datalog pages only when the user asked for them ("ShowDatalogPages"
  // or --datalog-pages), before About so that it stays last. After a
  // download with "Process Data After Download" the Processing page shows
  // the file just written.
  datalogPagesAdded_ = g_showDatalogPages || datalog::DatalogPagesShown();
  if (datalogPagesAdded_) {
    AddPage(m_DataLoggerParameters, tr("Datalog"));
    AddPage(m_DownloadData, tr("Download"));
    AddPage(m_DataProcess, tr("Processing"));
  }
  AddPage(m_About, tr("About"));
  // After a download with "Process Data After Download": the Processing
  // page, which shows the file just written.
  download_->SetShowProcessingPage([this] {
    const int index = tabs_->indexOf(m_DataProcess);
    if (index < 0) return false;
    tabs_->setCurrentIndex(index);
    return true;
  });
  if (!datalogPagesAdded_) {
    KeepHidden(m_DataLoggerParameters);
    KeepHidden(m_DownloadData);
    KeepHidden(m_DataProcess);
  }

  tabs_->setObjectName(QStringLiteral("pages"));
  tabs_->setUsesScrollButtons(false);  // all five tabs in view, as on a sheet
  tabs_->setCurrentIndex(0);
  tabs_->tabBar()->installEventFilter(this);
  tabs_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a sheet keeps its size

  connectingDialog_ = new ConnectingDialog(this);
  HookManager();
}

CMainDlg::~CMainDlg() {
  // A running download is told to stop; it finishes its file on the link's
  // owner ("Download is interrupted") while the window goes at once.
  download_->LetGo();
  // The manager outlives the window; it must not call into it afterwards.
  UnhookManager();
}

void CMainDlg::AddPage(SheetPage* page, const QString& title) { tabs_->addTab(page, title); }

void CMainDlg::KeepHidden(SheetPage* page) { page->hide(); }

QList<SheetPage*> CMainDlg::Pages() const {
  return {m_ManualConnect, m_NavigationParameters, m_PowerManager, m_Configuration,
          m_About, m_DataLoggerParameters, m_DownloadData, m_DataProcess};
}

void CMainDlg::HookManager() {
  page::InstallQtTranslator();
  manager_.SetMessages(&managerMessages_);
  manager_.Owner().SetUiThread(&uiThread_);
  manager_.Owner().SetBusyChanged([this](bool busy) { ShowBusy(busy); });
  manager_.SetConnectingWait(connectingDialog_);
  manager_.SetPasswordPrompt(&passwordPrompt_);
  connection::PageLoaders loaders;
  loaders.connectionPage = [this] { return m_ManualConnect->m_ManualConnect.LoadParams(); };
  loaders.navigationPage = [this] { return navigation_->LoadParams(); };
  loaders.datalogPage = [this] { return datalog_->LoadParams(); };
  loaders.powerPage = [this] { return power_->LoadParams(); };
  manager_.SetPageLoaders(std::move(loaders));
  // A page that a click's request is still working on is refreshed once
  // the request is done, never under its feet.
  manager_.SetActivePageRefresh([this] {
    if (manager_.Owner().UserBusy())
      refreshWhenIdle_ = true;
    else
      ActivateCurrentPage();
  });
  manager_.SetBatteryStatusChanged([this] { m_ManualConnect->m_ManualConnect.UpdateStatus(); });
}

void CMainDlg::UnhookManager() {
  // From here the owner posts nothing to this window; what it posted and
  // was not run goes with the window's object.
  manager_.Owner().SetUiThread(nullptr);
  manager_.Owner().SetBusyChanged({});
  manager_.SetMessages(nullptr);
  manager_.SetConnectingWait(nullptr);
  manager_.SetPasswordPrompt(nullptr);
  manager_.SetPageLoaders({});
  manager_.SetActivePageRefresh({});
  manager_.SetBatteryStatusChanged({});
}

void CMainDlg::ShowBusy(bool busy) {
  tabs_->setEnabled(!busy);
  if (busy) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    return;
  }
  QApplication::restoreOverrideCursor();
  if (refreshWhenIdle_) {
    refreshWhenIdle_ = false;
    ActivateCurrentPage();
  }
}

bool CMainDlg::ShowsBusy() const { return !tabs_->isEnabled(); }

void CMainDlg::OnInitDialog() {
  manager_.Init();
  ActivateCurrentPage();
  connect(tabs_, &QTabWidget::currentChanged, this, &CMainDlg::OnCurrentChanged);
}

void CMainDlg::ActivateCurrentPage() {
  if (auto* page = qobject_cast<SheetPage*>(tabs_->currentWidget())) page->Activate();
}

void CMainDlg::ShowDatalogPages() { g_showDatalogPages = true; }

bool CMainDlg::PageHeld() const {
  return tabs_->widget(currentIndex_) == m_DownloadData && download_->Downloading();
}

bool CMainDlg::TurnsPage(QObject* watched, QEvent* event) const {
  QTabBar* bar = tabs_->tabBar();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (watched != bar) return false;
      const int index = bar->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      return index >= 0 && index != bar->currentIndex();
    }
    case QEvent::Wheel:
      return watched == bar;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (watched == bar)
        return key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home ||
               key->key() == Qt::Key_End;
      // Ctrl+Tab and its kin reach the sheet from whichever page control
      // has the focus.
      const bool control = key->modifiers() & Qt::ControlModifier;
      return watched == tabs_ && control &&
             (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp ||
              key->key() == Qt::Key_PageDown);
    }
    default:
      return false;
  }
}

// The page never changes under a running download, not even for a moment:
// the user's move is held back here and answered with the reason.
bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
  if (TurnsPage(watched, event) && PageHeld()) {
    // A click or a key is answered; the wheel, which sends many, is not.
    if (event->type() != QEvent::Wheel) download_->CanLeave();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CMainDlg::OnCurrentChanged(int index) {
  if (revertingPage_) return;
  if (index != currentIndex_ && PageHeld()) {
    // Taken back before anything is drawn; then the reason.
    revertingPage_ = true;
    tabs_->setCurrentIndex(currentIndex_);
    revertingPage_ = false;
    download_->CanLeave();
    return;
  }
  currentIndex_ = index;
  ActivateCurrentPage();
}

void CMainDlg::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  BenchProbe::Note("brought to front");
}
