#include "main_sheet.h"

#include "about_page.h"
#include "bench_probe.h"
#include "connecting_dialog.h"
#include "manual_connect_page.h"
#include "placeholder_page.h"
#include "settings_sheet_page.h"

#include <datalog/connect_to_map_dialog.h>
#include <datalog/datalog_pages.h>
#include <settings/qt_page.h>
#include <settings/settings_pages.h>

#include <connection/connection_manager.h>

#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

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

  // The eight pages. Download is a placeholder until the datalog features
  // are offered.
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
  m_DownloadData = new PlaceholderPage(QStringLiteral("downloadPage"), tr("Download"), this);
  auto* processing = new CDataProcess(manager_);
  processing->SetConnectHandler(
      [this, processing] { datalog::OpenConnectToMapDialog(manager_, processing); });
  m_DataProcess = Host("processingPage", processing, this);

  AddPage(m_ManualConnect, tr("Connection"));
  AddPage(m_NavigationParameters, tr("Navigation"));
  AddPage(m_PowerManager, tr("Mode"));
  AddPage(m_Configuration, tr("Configuration"));
  AddPage(m_About, tr("About"));
  KeepHidden(m_DataLoggerParameters);
  KeepHidden(m_DownloadData);
  KeepHidden(m_DataProcess);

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
  connect(tabs_, &QTabWidget::currentChanged, this, &CMainDlg::ActivateCurrentPage);
  setWindowIcon(QIcon(QStringLiteral(":/tavrin/tavrin.svg")));
}

void CMainDlg::ActivateCurrentPage() {
  if (auto* page = qobject_cast<SheetPage*>(tabs_->currentWidget())) page->Activate();
}

void CMainDlg::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  BenchProbe::Note("brought to front");
}
