/*
 * Builds the modal password dialog and the prompt that opens it. As the text changes, the dialog's
 * edit keeps only the first kPasswordDigits digits. A timer owned by the dialog calls the
 * keep-alive callback every kKeepAliveMs, from construction until StopKeepAlive.
 * PasswordPrompt::Ask creates a dialog that deletes itself on close and records it as the open
 * one. When the dialog finishes, Ask's handler stops the timer, clears the record and passes the
 * accepted flag and the digits to the answer callback.
 */
#include "password_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(std::function<void()> keepAlive, QWidget* parent)
    : QDialog(parent), keepAlive_(std::move(keepAlive)) {
  setObjectName(QStringLiteral("passwordDialog"));
  setWindowTitle(tr("Enter Password"));
  setModal(true);

  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("passwordEdit"));
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setInputMethodHints(Qt::ImhDigitsOnly);
  connect(edit_, &QLineEdit::textChanged, this, &PasswordDialog::KeepOnlyDigits);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole)
      ->setObjectName(QStringLiteral("okButton"));
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("cancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Password:"), this));
  layout->addWidget(edit_);
  layout->addWidget(buttons);

  // Owned by the dialog, so it stops when the dialog goes away.
  keepAliveTimer_ = new QTimer(this);
  keepAliveTimer_->setInterval(kKeepAliveMs);
  connect(keepAliveTimer_, &QTimer::timeout, this, [this] {
    if (keepAlive_) keepAlive_();
  });
  keepAliveTimer_->start();
}

QString PasswordDialog::Password() const { return edit_->text(); }

void PasswordDialog::StopKeepAlive() { keepAliveTimer_->stop(); }

// The length is cut here rather than by the edit's own limit, so that a
// pasted "12-34" still gives "1234".
void PasswordDialog::KeepOnlyDigits(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= QChar(u'0') && c <= QChar(u'9') && digits.size() < kPasswordDigits) digits += c;
  if (digits == text) return;
  // The cursor moves back by the number of removed characters. For example, pasting "12-34" into
  // an empty edit leaves the cursor at 5; one character is removed, so it returns to 4.
  const int cursor = edit_->cursorPosition() - int(text.size() - digits.size());
  edit_->setText(digits);  // emits textChanged again, now with digits only
  // setText moves the cursor to the end, so the saved position is restored here and kept at 0 or
  // more.
  edit_->setCursorPosition(qMax(0, cursor));
}

void PasswordPrompt::Ask(std::function<void()> keepAlive,
                         std::function<void(bool ok, const std::string& digits)> answer) {
  auto* dialog = new PasswordDialog(std::move(keepAlive), parent_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  open_ = dialog;
  QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog, answer = std::move(answer)](int result) {
    // A later Ask may have replaced open_ by now, so only this dialog's own entry is cleared.
    if (open_ == dialog) open_ = nullptr;
    // The keep-alive ends with the question, before the answer is sent.
    dialog->StopKeepAlive();
    answer(result == QDialog::Accepted, dialog->Password().toStdString());
  });
  dialog->open();
}
