#include "tavrin_application.h"

#include "language.h"
#include "main_sheet.h"
#include <page/message_boxes.h>

#include <QCoreApplication>

TavrinApplication::TavrinApplication(connection::CConnectionManager& manager) : manager_(manager) {}

TavrinApplication::~TavrinApplication() { ExitInstance(); }

bool TavrinApplication::InitInstance() {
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

void TavrinApplication::ExitInstance() { sheet_.reset(); }

void TavrinApplication::LoadLanguageLibrary() {
  if (LoadLanguage(ChosenLanguage(), TranslationFolders(), &translator_, &libraryTranslator_) ==
      LanguageLoad::Missing)
    page::QtMessages(nullptr).Show(tr("Failed to find language resource file").toStdString(),
                                             page::MessageKind::kWarning);
}
