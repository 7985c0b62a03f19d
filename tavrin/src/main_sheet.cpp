#include "main_sheet.h"

#include "about_page.h"
#include "bench_probe.h"
#include "connecting_dialog.h"
#include "manual_connect_page.h"
#include "placeholder_page.h"
#include "settings_sheet_page.h"

#include <settings/qt_page.h>
#include <settings/settings_pages.h>

#include <connection/connection_manager.h>
#include <datalog/download_page.h>
#include <datalog/sheet_option.h>

#include <QIcon>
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
      settingsMessages_(this) {
  setObjectName(QStringLiteral("mainSheet"));
  setWindowTitle(QStringLiteral("Orletta"));

  // The eight pages. Download and Processing are placeholders until the
  // datalog features are offered.
  settings::SetPageMessages(&settingsMessages_);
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
  m_DataProcess = new PlaceholderPage(QStringLiteral("processingPage"), tr("Processing"), this);

  AddPage(m_ManualConnect, tr("Connection"));
  AddPage(m_NavigationParameters, tr("Navigation"));
  AddPage(m_PowerManager, tr("Mode"));
  AddPage(m_Configuration, tr("Configuration"));
  // The datalog pages only when the user asked for them ("ShowDatalogPages"
  // or --datalog-pages), before About so that it stays last. After a
  // download with "Process Data After Download" the Download page stays
  // until the Processing page can take the file.
  datalogPagesAdded_ = g_showDatalogPages || datalog::DatalogPagesShown();
  if (datalogPagesAdded_) {
    AddPage(m_DataLoggerParameters, tr("Datalog"));
    AddPage(m_DownloadData, tr("Download"));
    AddPage(m_DataProcess, tr("Processing"));
  }
  AddPage(m_About, tr("About"));
  if (!datalogPagesAdded_) {
    KeepHidden(m_DataLoggerParameters);
    KeepHidden(m_DownloadData);
    KeepHidden(m_DataProcess);
  }

  tabs_->setObjectName(QStringLiteral("pages"));
  tabs_->setUsesScrollButtons(false);  // all five tabs in view, as on a sheet
  tabs_->setCurrentIndex(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a sheet keeps its size

  connectingDialog_ = new ConnectingDialog(this);
  HookManager();
}

CMainDlg::~CMainDlg() {
  // A running download ends with its file whole before the window goes.
  download_->StopAndWait();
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
  manager_.SetMessageSink(&managerMessages_);
  manager_.SetConnectingWait(connectingDialog_);
  manager_.SetPasswordPrompt(&passwordPrompt_);
  connection::PageLoaders loaders;
  loaders.connectionPage = [this] { return m_ManualConnect->m_ManualConnect.LoadParams(); };
  loaders.navigationPage = [this] { return navigation_->LoadParams(); };
  loaders.datalogPage = [this] { return datalog_->LoadParams(); };
  loaders.powerPage = [this] { return power_->LoadParams(); };
  manager_.SetPageLoaders(std::move(loaders));
  manager_.SetActivePageRefresh([this] { ActivateCurrentPage(); });
  manager_.SetBatteryStatusChanged([this] { m_ManualConnect->m_ManualConnect.UpdateStatus(); });
}

void CMainDlg::UnhookManager() {
  manager_.SetMessageSink(nullptr);
  manager_.SetConnectingWait(nullptr);
  manager_.SetPasswordPrompt(nullptr);
  manager_.SetPageLoaders({});
  manager_.SetActivePageRefresh({});
  manager_.SetBatteryStatusChanged({});
  settings::SetPageMessages(nullptr);
}

void CMainDlg::OnInitDialog() {
  manager_.Init();
  ActivateCurrentPage();
  connect(tabs_, &QTabWidget::currentChanged, this, &CMainDlg::OnCurrentChanged);
  setWindowIcon(QIcon(QStringLiteral(":/tavrin/tavrin.svg")));
}

void CMainDlg::ActivateCurrentPage() {
  if (auto* page = qobject_cast<SheetPage*>(tabs_->currentWidget())) page->Activate();
}

void CMainDlg::ShowDatalogPages() { g_showDatalogPages = true; }

void CMainDlg::OnCurrentChanged(int index) {
  if (revertingPage_) return;
  if (tabs_->widget(currentIndex_) == m_DownloadData && index != currentIndex_ &&
      !download_->CanLeave()) {
    revertingPage_ = true;
    tabs_->setCurrentIndex(currentIndex_);
    revertingPage_ = false;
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
