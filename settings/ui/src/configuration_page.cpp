/*
 * Builds the Configuration tab. It has a Change Password button and a row for the map application
 * path, and each control is registered with page_ under its CConfigurationParam id before the page
 * goes to the logic's Create. Activate redraws the controls through UpdateUI. The button opens a
 * modal password dialog that exists only while it runs.
 */
#include <settings/settings_pages.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using settings::TraceFailure;
using C = CConfigurationParam;

CConfiguration::CConfiguration(connection::CConnectionManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager), page_(this), m_Configuration(manager) {
  setWindowTitle(tr("Configuration"));
  auto* layout = new QVBoxLayout(this);

  auto* changePassword = new QPushButton(tr("Change Password ..."));
  auto* row = new QHBoxLayout;
  row->addWidget(changePassword);
  row->addStretch();
  layout->addLayout(row);
  // Add ties the button to C::kIdChangePassword, and ControlWidget(id) finds it by that id later.
  page_.Add(C::kIdChangePassword, changePassword);

  auto* mapRow = new QHBoxLayout;
  auto* mapLabel = new QLabel(tr("Map Application Path:"));
  auto* mapPath = new QLineEdit;
  auto* browse = new QPushButton(tr("..."));
  auto* ok = new QPushButton(tr("OK"));
  for (QWidget* widget : {static_cast<QWidget*>(mapLabel), static_cast<QWidget*>(mapPath),
                          static_cast<QWidget*>(browse), static_cast<QWidget*>(ok)})
    mapRow->addWidget(widget);
  layout->addLayout(mapRow);
  layout->addStretch();
  page_.Add(C::kIdMapAppLabel, mapLabel);
  page_.Add(C::kIdMapAppPath, mapPath);
  page_.Add(C::kIdBrowse, browse);
  page_.Add(C::kIdOk, ok);

  // Create runs only after every Add, so each id it asks page_ for already has its widget. A 0
  // result is only traced, and the page is still shown.
  TraceFailure(m_Configuration.Create(&page_), "m_Configuration.Create");
  connect(changePassword, &QPushButton::clicked, this, &CConfiguration::ChangePassword);
}

void CConfiguration::Activate() { TraceFailure(m_Configuration.UpdateUI(), "m_Configuration.UpdateUI"); }

// A new dialog each time: its fields start empty and its check box from the
// connection manager.
void CConfiguration::ChangePassword() {
  // The dialog is a stack object, and exec blocks until accept or reject. The dialog and its
  // CSetPassword are destroyed when this method returns.
  CChangePasswordDlg dialog(manager_, this);
  dialog.exec();
}
