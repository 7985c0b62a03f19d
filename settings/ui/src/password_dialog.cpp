/*
 * Builds the modal Change Password dialog. It has a protection check box, new and confirm fields
 * that are masked and capped at kPasswordLength characters, OK and Cancel. Each edit or click
 * calls its CSetPassword handler. OK greys out both buttons and calls Set with a callback; the
 * callback turns them back on and closes the dialog only on a nonzero result. Cancel closes it at
 * once.
 */
#include <settings/settings_pages.h>

#include <connection/connection_manager.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using settings::TraceFailure;
using S = CSetPassword;

CChangePasswordDlg::CChangePasswordDlg(connection::CConnectionManager& manager, QWidget* parent)
    : QDialog(parent), manager_(manager), page_(this), m_SetPassword(manager) {
  setWindowTitle(tr("Change Password"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Please input four digits(0~9):")));

  auto* protect = new QCheckBox(tr("Enable Password Protection"));
  layout->addWidget(protect);
  page_.Add(S::kIdEnableProtection, protect);

  auto* fields = new QFormLayout;
  auto* newPassword = new QLineEdit;
  auto* confirmPassword = new QLineEdit;
  for (QLineEdit* edit : {newPassword, confirmPassword}) {
    edit->setEchoMode(QLineEdit::Password);
    // setMaxLength stops typing past kPasswordLength characters, but shorter input still reaches
    // the logic. The cast narrows the constant to the int that Qt takes.
    edit->setMaxLength(static_cast<int>(S::kPasswordLength));
  }
  fields->addRow(tr("New Password:"), newPassword);
  fields->addRow(tr("Confirm Password:"), confirmPassword);
  layout->addLayout(fields);
  page_.Add(S::kIdNewPassword, newPassword);
  page_.Add(S::kIdConfirmPassword, confirmPassword);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(tr("OK"));
  auto* cancel = new QPushButton(tr("Cancel"));
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  page_.Add(S::kIdOk, ok);
  page_.Add(S::kIdCancel, cancel);

  TraceFailure(m_SetPassword.Create(&page_), "m_SetPassword.Create");

  // textChanged is also emitted when the text is set in code, so these handlers run if the logic
  // rewrites a field too.
  connect(newPassword, &QLineEdit::textChanged, this,
          [this] { TraceFailure(m_SetPassword.NewPasswdChanged(), "m_SetPassword.NewPasswdChanged"); });
  connect(confirmPassword, &QLineEdit::textChanged, this,
          [this] { TraceFailure(m_SetPassword.ConfirmPasswdChanged(), "m_SetPassword.ConfirmPasswdChanged"); });
  connect(protect, &QCheckBox::clicked, this,
          [this] { TraceFailure(m_SetPassword.PasswdProtectChanged(), "m_SetPassword.PasswdProtectChanged"); });
  // A refused entry keeps the dialog open with what the user typed.
  // The buttons wait, greyed, for the receiver's answer.
  connect(ok, &QPushButton::clicked, this, [this, ok, cancel] {
    ok->setEnabled(false);
    cancel->setEnabled(false);
    // The result is both traced and used to decide. A 0 is traced and leaves the dialog open with
    // its buttons usable again. Any nonzero value calls accept, so exec returns QDialog::Accepted.
    m_SetPassword.Set([this, ok, cancel](int accepted) {
      TraceFailure(accepted, "m_SetPassword.Set");
      ok->setEnabled(true);
      cancel->setEnabled(true);
      if (accepted) accept();
    });
  });
  // Cancel skips the logic entirely; reject makes exec return QDialog::Rejected.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
