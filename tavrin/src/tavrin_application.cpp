#include "tavrin_application.h"

#include "language.h"
#include "main_sheet.h"
#include <connection/message_boxes.h>

#include <QCoreApplication>

CTavrinApp::CTavrinApp(connection::CConnectionManager& manager) : manager_(manager) {}

CTavrinApp::~CTavrinApp() { ExitInstance(); }

bool CTavrinApp::InitInstance() {
  // The other instance is asked first, so that a second start shows nothing,
  // not even the language message.
  if (!instance_.Claim()) return false;

  LoadLanguageLibrary();

  sheet_ = std::make_unique<CMainDlg>(manager_);
  sheet_->OnInitDialog();
  sheet_->show();
  // Not earlier: a start message box is in front anyway, and the sheet must
  // not be shown half initialised.
  connect(&instance_, &SingleInstance::activationRequested, sheet_.get(), &CMainDlg::BringToFront);
  return true;
}

void CTavrinApp::ExitInstance() { sheet_.reset(); }

void CTavrinApp::LoadLanguageLibrary() {
  if (LoadLanguage(ChosenLanguage(), TranslationFolders(), &translator_, &libraryTranslator_) ==
      LanguageLoad::Missing)
    connection::QtMessageBoxes(nullptr).Show(tr("Failed to find language resource file").toStdString(),
                                             connection::MessageKind::kWarning);
}
