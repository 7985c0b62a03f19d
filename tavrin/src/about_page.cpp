/*
 * Builds the About page as a centred column of the icon, version, build date and notice, with
 * stretches above and below. The labels are created empty and get their text only in OnInitDialog.
 * The version comes from the connection manager, which the page holds by reference, so the manager
 * must outlive the page.
 */
#include "about_page.h"
#include "app_icon.h"

#include <connection/connection_manager.h>

#include <QLabel>
#include <QVBoxLayout>

CAbout::CAbout(const connection::CConnectionManager& manager, QWidget* parent)
    : SheetPage(parent), manager_(manager) {
  setObjectName(QStringLiteral("aboutPage"));
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("aboutIcon"));
  icon->setPixmap(TavrinPicture(64));
  icon->setAlignment(Qt::AlignCenter);
  // The three text labels are kept as members because OnInitDialog fills them after construction.
  buildDate_ = new QLabel(this);
  buildDate_->setObjectName(QStringLiteral("buildDateText"));
  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("noticeText"));
  notice_->setWordWrap(true);
  version_ = new QLabel(this);
  version_->setObjectName(QStringLiteral("versionText"));
  for (QLabel* text : {buildDate_, notice_, version_}) text->setAlignment(Qt::AlignCenter);

  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addWidget(icon);
  layout->addWidget(version_);
  layout->addWidget(buildDate_);
  layout->addWidget(notice_);
  layout->addStretch();
}

// __DATE__ is the compile date of this file, so the text changes only when this file is rebuilt.
QString CAbout::BuildDateText() { return tr("Build Date: ") + QStringLiteral(__DATE__); }

void CAbout::OnInitDialog() {
  buildDate_->setText(BuildDateText());
  notice_->setText(tr("Configuration utility for the Bluetooth GPS receiver and its datalogger."));
  // The version text ends in a line feed; a label would show it as a blank line.
  version_->setText(QString::fromStdString(manager_.VersionText()).trimmed());
}
